#pragma once
// INI text files ("[Section]" lines and "Key=Value" entries) with the semantics users of
// Windows programs know from their .ini files:
//   - section and key names are compared without regard to case (Latin and Cyrillic
//     letters); the first section and the first entry of a name win;
//   - a written entry replaces the value of an existing entry in place, a new entry goes
//     after the last entry of its section, a new section to the end of the file; every
//     other line of the file (other sections, entries, comments, blank lines) is kept;
//   - values are read with the blanks around them trimmed and one pair of enclosing quotes
//     removed; a missing entry or a value that does not parse gives the caller's default.
//
//     rp::TIniFile ini("model.kvp");          // reads the file; a missing file is empty
//     int n = ini.ReadInteger("MAIN", "Count", 0);
//     double v = ini.ReadFloat("ELEM_0", "Param_Var_0", 1.0, ',');
//     ini.WriteFloat("ELEM_0", "Param_Var_0", 2.5, ',');   // "2,5"
//     ini.UpdateFile();                       // writes the text back (atomically)
//
// Changes are kept in memory until UpdateFile, which replaces the file in one step (a failed
// write leaves the old file untouched). The text is held as UTF-8; it is read from UTF-8 or
// Windows-1251 and written in Windows-1251 when every character has a place in that code
// page, otherwise in UTF-8 (so no character is lost). Lines end with CR LF when written.
#include <string>
#include <string_view>
#include <vector>

namespace rp {

class TIniFile {
  public:
    // An empty INI text that UpdateFile would write to `fileName`.
    TIniFile() = default;
    // Reads `fileName` when it exists (a missing file gives an empty text, as with the
    // platform's INI functions); a file that exists but cannot be read raises rp::Error.
    explicit TIniFile(std::string fileName);
    // Reads `fileName`, raising rp::Error naming it when it is missing or unreadable.
    static TIniFile Open(const std::string& fileName);
    // From the bytes of an INI file (UTF-8 or Windows-1251).
    static TIniFile FromBytes(std::string_view bytes, std::string fileName = {});

    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string fileName) { FFileName = std::move(fileName); }

    // ---- reading ------------------------------------------------------------------------
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    // A decimal integer (blanks around it allowed); anything else gives the default.
    long long ReadInteger(std::string_view section, std::string_view key,
                          long long defaultValue) const;
    // A real number written with `sep` or with the point as the decimal separator (and, for
    // files carried between machines with different settings, with the other of ',' and
    // '.'); anything else gives the default.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                     char sep) const;
    // "0" is false, any other integer true; a missing or non-integer value gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Section names in file order (each name once).
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order (each name once).
    std::vector<std::string> ReadSection(std::string_view section) const;

    // ---- writing (in memory until UpdateFile) --------------------------------------------
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    // General format with at most 15 significant digits and `sep` ("2,5", "1,5E-6").
    void WriteFloat(std::string_view section, std::string_view key, double value, char sep);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Removes a section with all its lines (every section of that name).
    void EraseSection(std::string_view section);
    // Removes an entry (every entry of that name in the first section of the name).
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes the text to FileName(); raises rp::Error naming the file on failure.
    void UpdateFile() const;
    // The text as UTF-8 with CR LF line ends, and the bytes UpdateFile writes.
    std::string Text() const;
    std::string Bytes() const;
    bool Modified() const { return FModified; }

    // Lower-case form used to compare names (ASCII and Cyrillic letters folded).
    static std::string FoldName(std::string_view name);

  private:
    struct Line {
        std::string text;     // the line as read or written, without its line end
        bool header = false;  // a "[Section]" line
        std::string name;     // folded section name (header) or key (entry), else empty
    };
    void Parse(std::string_view utf8);
    static Line MakeLine(std::string text);
    // Index of the header line of the first section named `folded` (-1 when none), and the
    // end (exclusive) of that section's lines.
    int FindSection(const std::string& folded) const;
    int SectionEnd(int header) const;
    int FindKey(int header, const std::string& foldedKey) const;

    std::string FFileName;
    std::vector<Line> FLines;
    bool FModified = false;
};

}  // namespace rp
