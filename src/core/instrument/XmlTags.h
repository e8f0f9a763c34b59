#pragma once
// The tags of an XML text, one after another, with their places and nesting depth: enough to
// check a file before a recursive parser sees it and to find the few elements of known names
// the instrument readers adjust; not a validating parser. Comments, CDATA sections,
// processing instructions and declarations are skipped; quoted attribute values may hold
// '>' and '<'; a text cut short ends the scan.
//
//     rp::ScanXmlTags(text, [&](const rp::TXmlTag& t) {
//         if (!t.Closing && t.Name == "positions") ...;
//         return true;                          // false stops the scan
//     });
#include <cstddef>
#include <functional>
#include <string_view>

namespace rp {

struct TXmlTag {
    std::string_view Name;        // without a namespace prefix ("positions" of "x:positions")
    std::string_view Attributes;  // the text between the name and the closing '>' or "/>"
    size_t Begin = 0, End = 0;    // the tag's bytes: [Begin, End)
    bool Closing = false;         // </name>
    bool SelfClosing = false;     // <name/>
    int Depth = 0;                // elements open around this one (0 for the root's tags)
};

// Calls `onTag` for each start, end and empty-element tag in order; stops when it returns
// false.
void ScanXmlTags(std::string_view text, const std::function<bool(const TXmlTag&)>& onTag);

// The deepest nesting of elements in the text (1 for a root alone); scanning stops once it
// passes `limit`, which is then returned plus one.
int XmlNestingDepth(std::string_view text, int limit);

// The value of attribute `name` in a tag's attribute text ("axis" of ` axis="2Theta"`);
// empty when absent.
std::string_view XmlAttribute(std::string_view attributes, std::string_view name);

}  // namespace rp
