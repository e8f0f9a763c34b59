/*
 * Holds an INI text as a list of lines and edits it in place, so comments, blank lines and
 * untouched entries keep their wording and order. Loading decodes the bytes and splits them in
 * Parse; MakeLine gives headers and entries a folded name, and lookups compare those names:
 * FindSection finds the header, FindKey searches from there up to SectionEnd. For repeated
 * sections or keys the first match wins. Writers change FLines in memory and set FModified;
 * UpdateFile then encodes the lines through Bytes and replaces the file.
 */
#include "core/common/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

// INI files are small; a larger file is not one of ours.
constexpr size_t kMaxIniBytes = size_t(64) << 20;

// The result is a view into s, so the text behind it must outlive it.
std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A value as the INI functions return it: blanks trimmed, one pair of quotes removed.
std::string Unquote(std::string_view v) {
    v = TrimBlanks(v);
    // Quotes protect blanks at the ends of a value, as trimming comes before they are removed. The
    // size check keeps a lone quote from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// One line of text: line breaks inside a written name or value would split the entry.
std::string OneLine(std::string_view s) {
    std::string out(s);
    // Each break character becomes one blank, so "\r\n" leaves two and the length is unchanged.
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Covers code points up to U+FFFF. U+0430, for example, takes the two-byte form 0xD0 0xB0.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsBlankLine(std::string_view s) {
    return TrimBlanks(s).empty();
}

}  // namespace

// Two names are the same when their folded forms are equal. Letters outside ASCII and the Cyrillic
// range handled below, such as U+0490, keep their case and so match exactly.
std::string TIniFile::FoldName(std::string_view name) {
    std::string_view t = TrimBlanks(name);
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : t[i]);
            continue;
        }
        // Two-byte sequences of the Cyrillic block: U+0400..U+042F fold to lower case.
        if ((c == 0xD0) && i + 1 < t.size()) {
            unsigned char d = static_cast<unsigned char>(t[i + 1]);
            if (d >= 0x80 && d <= 0xBF) {
                unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
                if (cp >= 0x410 && cp <= 0x42F)
                    cp += 0x20;
                else if (cp >= 0x400 && cp <= 0x40F)
                    cp += 0x50;
                // Folding can change the lead byte, so the letter is encoded anew: U+0420 (D0 A0)
                // becomes U+0440 (D1 80). Small letters U+0430..U+043F come through unchanged.
                AppendUtf8(out, cp);
                ++i;
                continue;
            }
        }
        out.push_back(t[i]);
    }
    return out;
}

// Comments, blank lines and lines without '=' keep an empty name, which FindKey does not match. A
// header without a closing bracket takes the rest of its line as the name.
TIniFile::Line TIniFile::MakeLine(std::string text) {
    Line l;
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '[') {
        l.header = true;
        size_t close = t.find(']');
        l.name = FoldName(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
    } else if (!t.empty() && t.front() != ';') {
        size_t eq = t.find('=');
        if (eq != std::string_view::npos) l.name = FoldName(t.substr(0, eq));
    }
    // t points into text, so the name has to be taken before the move.
    l.text = std::move(text);
    return l;
}

void TIniFile::Parse(std::string_view utf8) {
    FLines.clear();
    // Left in place, the byte order mark would stand before the first '[' and hide that header.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    size_t pos = 0;
    // A final line break adds no empty line: "a\nb\n" gives two lines.
    while (pos < utf8.size()) {
        size_t nl = utf8.find('\n', pos);
        size_t end = nl == std::string_view::npos ? utf8.size() : nl;
        std::string_view line = utf8.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        FLines.push_back(MakeLine(std::string(line)));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
}

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
    std::error_code ec;
    // A missing file gives an empty object that keeps its name, so UpdateFile can create the file
    // later. A failed existence check counts as missing too.
    if (!std::filesystem::exists(FFileName, ec)) return;
    Parse(DecodeText8(ReadWholeFile(FFileName, kMaxIniBytes)));
}

TIniFile TIniFile::Open(const std::string& fileName) {
    TIniFile ini;
    ini.FFileName = fileName;
    // Without an existence check, a missing file raises the error of ReadWholeFile.
    ini.Parse(DecodeText8(ReadWholeFile(fileName, kMaxIniBytes)));
    return ini;
}

TIniFile TIniFile::FromBytes(std::string_view bytes, std::string fileName) {
    TIniFile ini;
    ini.FFileName = std::move(fileName);
    ini.Parse(DecodeText8(bytes));
    return ini;
}

int TIniFile::FindSection(const std::string& folded) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].header && FLines[i].name == folded) return static_cast<int>(i);
    return -1;
}

// Returns the index one past the section's last line: the next header, or the size of FLines.
// Callers must pass a header that was found.
int TIniFile::SectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < FLines.size() && !FLines[i].header) ++i;
    return static_cast<int>(i);
}

int TIniFile::FindKey(int header, const std::string& foldedKey) const {
    // Accepting -1 lets callers pass the result of a failed FindSection straight in. An empty key
    // is refused because it would match comments and blank lines.
    if (header < 0 || foldedKey.empty()) return -1;
    int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (FLines[static_cast<size_t>(i)].name == foldedKey) return i;
    return -1;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(FoldName(section)) >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(FindSection(FoldName(section)), FoldName(key)) >= 0;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& defaultValue) const {
    int k = FindKey(FindSection(FoldName(section)), FoldName(key));
    if (k < 0) return defaultValue;
    const std::string& t = FLines[static_cast<size_t>(k)].text;
    // An entry with a name has an '=', and the first one splits it: "a=b=c" reads as "b=c".
    return Unquote(std::string_view(t).substr(t.find('=') + 1));
}

long long TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                long long defaultValue) const {
    if (!ValueExists(section, key)) return defaultValue;
    long long v = 0;
    // An empty, malformed or overflowing value gives the default, just like a missing key.
    return TryParseInteger(ReadString(section, key, {}), v) ? v : defaultValue;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                           char sep) const {
    if (!ValueExists(section, key)) return defaultValue;
    std::string s = ReadString(section, key, {});
    double v = 0;
    if (TryParseNumber(s, v, sep)) return v;
    // A file written under the other decimal separator.
    const char other = sep == ',' ? '.' : ',';
    // With sep '.', "1,5" fails above and reads as 1.5 here. A text that holds sep already, such
    // as "1.234,5", is not tried again and gives the default.
    if (s.find(sep) == std::string::npos && TryParseNumber(s, v, other)) return v;
    return defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Any nonzero integer is true. A word such as "yes" is not an integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names, folded;
    for (const Line& l : FLines) {
        // Headers that differ only in case are listed once, in the spelling of the first.
        if (!l.header || std::find(folded.begin(), folded.end(), l.name) != folded.end()) continue;
        folded.push_back(l.name);
        std::string_view t = TrimBlanks(l.text);
        size_t close = t.find(']');
        names.emplace_back(TrimBlanks(t.substr(1, close == t.npos ? t.npos : close - 1)));
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys, folded;
    int h = FindSection(FoldName(section));
    if (h < 0) return keys;
    int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = FLines[static_cast<size_t>(i)];
        // Skips comments and blank lines, and repeated keys after the first, which is the one
        // ReadString uses.
        if (l.name.empty() || std::find(folded.begin(), folded.end(), l.name) != folded.end())
            continue;
        folded.push_back(l.name);
        std::string_view t = TrimBlanks(l.text);
        keys.emplace_back(TrimBlanks(t.substr(0, t.find('='))));
    }
    return keys;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string fs = FoldName(section), fk = FoldName(key);
    const std::string v = OneLine(value);
    // Set even when the new value equals the old one.
    FModified = true;
    int h = FindSection(fs);
    if (h < 0) {
        FLines.push_back(MakeLine("[" + OneLine(TrimBlanks(section)) + "]"));
        FLines.push_back(MakeLine(OneLine(TrimBlanks(key)) + "=" + v));
        return;
    }
    int k = FindKey(h, fk);
    if (k >= 0) {
        // The entry keeps the spelling of its key as it stands in the file.
        Line& l = FLines[static_cast<size_t>(k)];
        std::string_view t = TrimBlanks(l.text);
        // The new text is built as a separate string before l is assigned, since t points into
        // l.text. Blanks around the key and '=' are dropped: "  Width = 10" set to 12 becomes
        // "Width=12".
        l = MakeLine(std::string(TrimBlanks(t.substr(0, t.find('=')))) + "=" + v);
        return;
    }
    // After the last line of the section that is not blank.
    int at = SectionEnd(h);
    while (at > h + 1 && IsBlankLine(FLines[static_cast<size_t>(at - 1)].text)) --at;
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, the entry goes
    // in at 2, so the blank line still separates the sections.
    FLines.insert(FLines.begin() + at, MakeLine(OneLine(TrimBlanks(key)) + "=" + v));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value, char sep) {
    // Fifteen significant digits can drop the last bits of a double: 0.30000000000000004 is stored
    // as 0.3, written with sep.
    WriteString(section, key, FormatGeneral(value, sep, 15));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view section) {
    const std::string fs = FoldName(section);
    // Repeated sections go too, with their comments. The search starts again each time because
    // erasing shifts the indexes.
    for (int h = FindSection(fs); h >= 0; h = FindSection(fs)) {
        FLines.erase(FLines.begin() + h, FLines.begin() + SectionEnd(h));
        FModified = true;
    }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    int h = FindSection(FoldName(section));
    const std::string fk = FoldName(key);
    // Removes repeats as well, or the next one would become the value that is read. h stays valid
    // because the erased lines lie after it.
    for (int k = FindKey(h, fk); k >= 0; k = FindKey(h, fk)) {
        FLines.erase(FLines.begin() + k);
        FModified = true;
    }
}

// Every line ends in CRLF, whatever break it was read with, including a last line that had none.
std::string TIniFile::Text() const {
    std::string out;
    for (const Line& l : FLines) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

std::string TIniFile::Bytes() const {
    std::string utf8 = Text();
    // One character outside Windows-1251 changes the round trip and keeps the whole text in UTF-8.
    // No mark of the encoding is added; on loading, DecodeText8 gets the bytes alone.
    std::string cp = Utf8ToCp1251(utf8);
    // Windows-1251 when nothing is lost on the way, otherwise the text as it is.
    return Cp1251ToUtf8(cp) == utf8 ? cp : utf8;
}

void TIniFile::UpdateFile() const {
    if (FFileName.empty()) throw Error(Tr("Не задано имя файла параметров"));
    // Saves whether or not FModified is set. A failed save raises an error and the lines in memory
    // stay as they are.
    SaveFileAtomically(FFileName, Bytes());
}

}  // namespace rp
