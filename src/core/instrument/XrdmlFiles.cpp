/*
 * Rewrites XRDML text before xylib parses it and completes the result afterwards. PrepareXrdml
 * checks the nesting, lets FindDataPoints collect the children of each <dataPoints> as byte
 * places, turns what must move or be renamed into a list of edits, and has Apply carry them all
 * out in one pass. SupplementXrdml then names the intensity column and picks metadata out of the
 * file by plain text search. The intensity tag set by the first call is handed to the second, so
 * they run in that order.
 */
#include "core/instrument/XrdmlFiles.h"

#include <algorithm>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/instrument/XmlTags.h"

namespace rp {

namespace {

// An element of a scan's <dataPoints>: its bytes from its start tag to the end of its end tag.
struct TChild {
    size_t Begin = 0, End = 0;
    size_t EndTag = 0;  // where its end tag begins
    // A view into the scanned text, which must stay alive and unchanged; empty when the start tag
    // has no axis.
    std::string_view Axis;
};

// One per <dataPoints>, in file order. The lists hold direct children only, also in file order, so
// front() is the one xylib would meet first.
struct TDataPoints {
    std::vector<TChild> Positions, Counts;
    bool HasIntensities = false;
};

// The elements of every <dataPoints> that the preparation moves or renames.
std::vector<TDataPoints> FindDataPoints(std::string_view text) {
    struct TOpen {
        TXmlTag Tag;
        int DataPoints;  // index in `all` when this is a <dataPoints>, else -1
    };
    std::vector<TDataPoints> all;
    std::vector<TOpen> open;
    ScanXmlTags(text, [&](const TXmlTag& t) {
        // Only the innermost open element counts as the parent, so tags nested deeper inside a
        // child are not taken for children of <dataPoints>.
        const int parent = open.empty() ? -1 : open.back().DataPoints;
        if (!t.Closing) {
            // An empty <intensities/> counts as present too, so <counts> beside it keeps its name.
            // A self-closing tag is never pushed, as no end tag will come to pop it.
            if (parent >= 0 && t.SelfClosing && t.Name == "intensities")
                all[static_cast<size_t>(parent)].HasIntensities = true;
            if (t.SelfClosing) return true;
            int index = -1;
            if (t.Name == "dataPoints") {
                // An index and not a pointer, since a later emplace_back may move the elements of
                // `all`.
                index = static_cast<int>(all.size());
                all.emplace_back();
            }
            open.push_back({t, index});
            return true;
        }
        if (open.empty()) return true;
        // End tags are paired with start tags by order alone; the names are not compared, and the
        // start tag's name decides what the element is.
        const TXmlTag start = open.back().Tag;
        open.pop_back();
        const int owner = open.empty() ? -1 : open.back().DataPoints;
        if (owner < 0) return true;
        TDataPoints& d = all[static_cast<size_t>(owner)];
        TChild c{start.Begin, t.End, t.Begin, XmlAttribute(start.Attributes, "axis")};
        if (start.Name == "positions") d.Positions.push_back(c);
        if (start.Name == "intensities") d.HasIntensities = true;
        // Only an unprefixed <counts> is renamed (a prefixed one is no XRDML element).
        if (start.Name == "counts" && text.substr(start.Begin + 1, 6) == "counts" &&
            text.substr(t.Begin + 2, 6) == "counts")
            d.Counts.push_back(c);
        return true;
    });
    return all;
}

// Folds only ASCII letters, so "2Theta" and "2THETA" both match whatever the locale.
bool Is2Theta(std::string_view axis) {
    std::string lower(axis);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower == "2theta";
}

// A change of the text: `erase` bytes at `at` replaced by `insert`.
struct TEdit {
    size_t At = 0, Erase = 0;
    std::string Insert;
};

std::string Apply(const std::string& text, std::vector<TEdit> edits) {
    // Places refer to the original text, so the edits must be applied in ascending order. With
    // "abcdef", inserting "X" at 1 and erasing 2 bytes at 3 gives "aXbcf". The stable sort keeps
    // edits at the same place in the order they were added.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TEdit& a, const TEdit& b) { return a.At < b.At; });
    std::string out;
    out.reserve(text.size() + 64);
    size_t from = 0;
    for (const TEdit& e : edits) {
        if (e.At < from) continue;  // overlapping edits cannot come from one well-formed file
        out.append(text, from, e.At - from);
        out += e.Insert;
        from = e.At + e.Erase;
    }
    // append throws when its start lies past the end of the text; the min rules that out.
    out.append(text, std::min(from, text.size()), std::string::npos);
    return out;
}

// The text between <tag ...> and </tag>, the first one after `from`; empty when none.
std::string XmlText(const std::string& b, const std::string& tag, size_t from = 0) {
    // The search also hits longer names that begin alike, such as <identifier> for "id", so the
    // loop goes on until '>' or white space follows the name.
    size_t open = b.find("<" + tag, from);
    while (open != std::string::npos) {
        char after = open + 1 + tag.size() < b.size() ? b[open + 1 + tag.size()] : '\0';
        if (after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n') break;
        open = b.find("<" + tag, open + 1);
    }
    if (open == std::string::npos) return {};
    size_t gt = b.find('>', open);
    // A self-closing tag has no text, so it gives empty just like a missing one.
    if (gt == std::string::npos || b[gt - 1] == '/') return {};
    size_t close = b.find("</" + tag + ">", gt);
    if (close == std::string::npos) return {};
    std::string v = b.substr(gt + 1, close - gt - 1);
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.erase(0, 1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.pop_back();
    return v;
}

// XmlText and RatioText return empty for what they do not find or accept, so such a key is left
// out of the list.
void AddIfGiven(TMetaList& meta, const std::string& key, const std::string& value) {
    if (!value.empty()) meta.emplace_back(key, value);
}

// The text when it is a Kα2/Kα1 intensity ratio (a finite number in (0, 1]); empty when not,
// so a broken ratio counts as none stated.
std::string RatioText(const std::string& text) {
    // "0.5" is kept as the file writes it; "0" and "1.5" give empty.
    double v = 0;
    return TryParseNumber(text, v, '.') && v > 0 && v <= 1 ? text : std::string();
}

}  // namespace

std::string PrepareXrdml(const std::string& bytes, const std::string& name,
                         std::string& intensityTag) {
    if (XmlNestingDepth(bytes, kMaxXrdmlDepth) > kMaxXrdmlDepth)
        throw Error(
            Tr("Файл \"%1\" (PANalytical XRDML): элементы вложены глубже %2 уровней, чего в "
               "файлах XRDML не бывает; такой файл не читается",
               name, kMaxXrdmlDepth));
    intensityTag = "intensities";
    std::vector<TEdit> edits;
    for (const TDataPoints& d : FindDataPoints(bytes)) {
        const auto twoTheta = std::find_if(d.Positions.begin(), d.Positions.end(),
                                           [](const TChild& p) { return Is2Theta(p.Axis); });
        // Nothing moves when 2Theta is absent or already first.
        if (twoTheta != d.Positions.end() && twoTheta != d.Positions.begin()) {
            const TChild& first = d.Positions.front();
            // The move is a copy put in before the first <positions> and an erasure at the old
            // place. With Omega at bytes 100 to 160 and 2Theta at 160 to 230, 70 bytes go in at
            // 100 and 70 are dropped at 160.
            edits.push_back(
                {first.Begin, 0, bytes.substr(twoTheta->Begin, twoTheta->End - twoTheta->Begin)});
            edits.push_back({twoTheta->Begin, twoTheta->End - twoTheta->Begin, ""});
        }
        if (!d.HasIntensities && !d.Counts.empty()) {
            const TChild& c = d.Counts.front();
            // The offsets step over "<" and "</", and 6 is the length of "counts"; FindDataPoints
            // has made sure that this name stands at both places. Both tags must change together
            // or the element would no longer close.
            edits.push_back({c.Begin + 1, 6, "intensities"});
            edits.push_back({c.EndTag + 2, 6, "intensities"});
            // One tag serves the whole file: a single renamed scan makes it "counts" for all
            // blocks.
            intensityTag = "counts";
        }
    }
    return edits.empty() ? bytes : Apply(bytes, std::move(edits));
}

void SupplementXrdml(const std::string& b, const std::string& intensityTag, TProfileFile& f) {
    // The second column holds the intensities; a name it already has is kept.
    for (TProfileBlock& block : f.Blocks)
        if (block.ColumnNames.size() >= 2 && block.ColumnNames[1].empty())
            block.ColumnNames[1] = intensityTag;
    // The wavelengths are looked for from this element on, so elements of the same names earlier
    // in the file are not taken.
    size_t wl = b.find("<usedWavelength");
    if (wl != std::string::npos) {
        AddIfGiven(f.Meta, "kAlpha1", XmlText(b, "kAlpha1", wl));
        AddIfGiven(f.Meta, "kAlpha2", XmlText(b, "kAlpha2", wl));
        AddIfGiven(f.Meta, "ratioKAlpha2KAlpha1", RatioText(XmlText(b, "ratioKAlpha2KAlpha1", wl)));
    }
    AddIfGiven(f.Meta, "anodeMaterial", XmlText(b, "anodeMaterial"));
    // Starting at the sample keeps an <id> that stands earlier in the file from being taken for
    // the sample's.
    size_t sample = b.find("<sample");
    if (sample != std::string::npos) AddIfGiven(f.Meta, "sample id", XmlText(b, "id", sample));
    AddIfGiven(f.Meta, "startTimeStamp", XmlText(b, "startTimeStamp"));
}

}  // namespace rp
