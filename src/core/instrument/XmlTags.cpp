/*
 * Scans XML text from one '<' to the next and hands each tag to a callback, building no tree and
 * using no recursion, so deep nesting costs no stack. ScanXmlTags finds where each construct ends,
 * skips those that are not tags and keeps a depth counter; XmlNestingDepth is one such callback.
 * Names and attributes are views into the scanned text, so they are good only while that text
 * lives unchanged.
 */
#include "core/instrument/XmlTags.h"

namespace rp {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The place after the first `end` at or after `from`; npos when there is none.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
}

// The place after the '>' that closes a tag opened before `from`, quoted values skipped; in a
// declaration (<!DOCTYPE ...>) also an internal subset in brackets, with tags of its own.
size_t TagEnd(std::string_view text, size_t from, bool declaration = false) {
    // In <a b="x>y"> the '>' inside the quotes is passed over and the last one ends the tag. Only
    // the same kind of quote closes a value, so an apostrophe may stand between double quotes.
    int brackets = 0;
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (declaration && (c == '[' || c == ']')) {
            // In <!DOCTYPE r [<!ELEMENT r ANY>]> the first '>' comes with one bracket open and is
            // passed over; the second ends the declaration.
            brackets += c == '[' ? 1 : -1;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

void ScanXmlTags(std::string_view text, const std::function<bool(const TXmlTag&)>& onTag) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        size_t end;
        // The comment and CDATA tests must come before the plain "<!" one, which would match them
        // too and end them at the first '>'.
        if (rest.rfind("<!--", 0) == 0) {
            end = After(text, i + 4, "-->");
        } else if (rest.rfind("<![CDATA[", 0) == 0) {
            end = After(text, i + 9, "]]>");
        } else if (rest.rfind("<?", 0) == 0) {
            end = After(text, i + 2, "?>");
        } else if (rest.rfind("<!", 0) == 0) {
            end = TagEnd(text, i + 2, true);
        } else {
            end = TagEnd(text, i + 1);
            if (end == std::string_view::npos) return;
            TXmlTag t;
            t.Begin = i;
            t.End = end;
            // There is a byte after '<', since TagEnd has found a '>' beyond it.
            t.Closing = text[i + 1] == '/';
            size_t nameEnd = i + (t.Closing ? 2 : 1);
            const size_t nameBegin = nameEnd;
            while (nameEnd < end - 1 && !IsSpace(text[nameEnd]) && text[nameEnd] != '/' &&
                   text[nameEnd] != '>')
                ++nameEnd;
            std::string_view name = text.substr(nameBegin, nameEnd - nameBegin);
            if (const size_t colon = name.rfind(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            t.Name = name;
            t.SelfClosing = !t.Closing && end - i >= 3 && text[end - 2] == '/';
            const size_t attrEnd = end - (t.SelfClosing ? 2 : 1);
            t.Attributes = text.substr(nameEnd, attrEnd > nameEnd ? attrEnd - nameEnd : 0);
            // An end tag lowers the depth before it is reported and a start tag raises it after,
            // so both tags of an element carry the same depth: <a><b/></a> gives 0, 1, 0. A stray
            // end tag cannot take it below 0.
            if (t.Closing && depth > 0) --depth;
            t.Depth = depth;
            if (!t.Closing && !t.SelfClosing) ++depth;
            if (!onTag(t)) return;
        }
        if (end == std::string_view::npos) return;
        i = end;
    }
}

int XmlNestingDepth(std::string_view text, int limit) {
    int deepest = 0;
    ScanXmlTags(text, [&](const TXmlTag& t) {
        // The depth grows by at most one from tag to tag, so a scan with limit 256 stops at
        // exactly 257.
        if (!t.Closing && t.Depth + 1 > deepest) deepest = t.Depth + 1;
        return deepest <= limit;
    });
    return deepest;
}

std::string_view XmlAttribute(std::string_view attributes, std::string_view name) {
    size_t i = 0;
    while (i < attributes.size()) {
        while (i < attributes.size() && IsSpace(attributes[i])) ++i;
        // Each turn reads one name and, if '=' follows, its quoted value. Names are compared
        // exactly, case included, and the first match wins.
        const size_t nameBegin = i;
        while (i < attributes.size() && attributes[i] != '=' && !IsSpace(attributes[i])) ++i;
        const std::string_view key = attributes.substr(nameBegin, i - nameBegin);
        while (i < attributes.size() && IsSpace(attributes[i])) ++i;
        if (i >= attributes.size() || attributes[i] != '=') {
            if (i == nameBegin) ++i;  // a stray character
            continue;
        }
        ++i;
        while (i < attributes.size() && IsSpace(attributes[i])) ++i;
        if (i >= attributes.size()) break;
        const char quote = attributes[i];
        // An unquoted value is not taken: the next turn reads it as a name without a value, and
        // the search goes on after it.
        if (quote != '"' && quote != '\'') continue;
        const size_t close = attributes.find(quote, i + 1);
        if (close == std::string_view::npos) break;
        // The value is a view of the raw text, with entities such as &amp; left as written. An
        // attribute with an empty value looks the same to the caller as an absent one.
        if (key == name) return attributes.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    return {};
}

}  // namespace rp
