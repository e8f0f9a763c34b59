/*
 * Turns column text into a profile in one forward pass over the pieces that TTextChunks hands out.
 * Lines before the first all-number line are headers; that line fixes the separator and column
 * roles for the rest of the file, and from then on a line that does not fit is an error. Plain X Y
 * lines take a short path that falls back to the general parser for anything unusual. The three
 * entry points at the end differ only in where the text comes from.
 */
#include "core/files/ColumnText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/files/NumberScan.h"
#include "core/files/TextChunks.h"

namespace rp {

namespace {

enum class TSeparator { Blanks, Semicolon, Comma };

inline bool IsBreak(char c) {
    return c == '\n' || c == '\r';
}
// Blanks, tabs and the other control characters except the line breaks.
inline bool IsBlank(char c) {
    // The cast keeps bytes above 127, such as letters of a national code page, from counting as
    // blanks where char is signed.
    return static_cast<unsigned char>(c) <= ' ' && !IsBreak(c);
}

// The text of a message: at most 60 bytes (cut on a character boundary), decoded from the
// file's code page, control characters as blanks.
std::string Shown(std::string_view text) {
    if (text.size() > 60) {
        // While the first byte left out has the form 10xxxxxx, the cut would split a UTF-8
        // character, so it moves back. A two-byte letter in bytes 59 and 60 moves the cut to 59.
        size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut);
    }
    std::string s = DecodeText8(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return s;
}

std::string SizeText(size_t bytes) {
    // Megabytes are used only when exact: 1048576 shows as 1, while 1500000 stays in bytes.
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0)
        return Tr("%1 МБ", bytes >> 20);
    return Tr("%1 байт", bytes);
}

// Parser for one text, used for a single Read. It keeps references to the file name and the
// options, so both must outlive it.
class TColumnReader {
  public:
    TColumnReader(const std::string& fileName, const TLoadOptions& o) : FFile(fileName), FOpt(o) {}

    // A line is parsed within one piece, so pieces have to end on line boundaries; a line split
    // between two would be counted and read as two lines.
    void Read(TTextChunks& text) {
        FSize = text.Size();
        for (std::string_view piece = text.Next(); !piece.empty(); piece = text.Next())
            Piece(piece.data(), piece.data() + piece.size());
        // Tested after the loop, when the lines before the long one have been counted, so FLine is
        // the number of the long line itself.
        if (text.LineTooLong())
            throw Error(Tr("Файл \"%1\": строка %2 длиннее %3 — такие файлы не читаются", FFile,
                           FLine, SizeText(text.MaxLineBytes())));
        // The file name serves as caption only when no header line was taken.
        if (FOut.Caption.empty() && !FCaptionTaken) FOut.Caption = BaseNameWithoutExtension(FFile);
        TBlockInfo block;
        block.Points = FOut.X.size();
        block.Columns = FColumns;
        FOut.Blocks.push_back(block);
    }

    TLoadedProfile& Result() { return FOut; }

  private:
    void Piece(const char* p, const char* e) {
        while (p < e) {
            const char* q = p;
            while (q < e && IsBlank(*q)) ++q;
            if (q == e) break;
            char c = *q;
            if (IsBreak(c)) {
                // A comment mark counts only as the first non-blank character, before or after the
                // data starts. A line beginning with ';' is thus a comment even when semicolons
                // separate the columns.
                p = EndLine(q, e);
            } else if (c == '#' || c == '!' || c == ';') {
                const char* le = ToBreak(q, e);
                if (c == '#' && !FLayoutKnown) HeaderComment(std::string_view(q, le - q));
                p = EndLine(le, e);
            } else if (!FLayoutKnown) {
                p = FirstLine(q, e);
            } else {
                p = FPlainXY ? PlainXYLine(q, e) : DataLine(q, e);
            }
        }
    }

    // "# wavelength: 1.5406 A", as the exchange formats (.xy, .xye, .csv) write it above the
    // data: the measurement's wavelength comes back with the points.
    void HeaderComment(std::string_view line) {
        constexpr std::string_view kTag = "wavelength:";
        line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        if (line.substr(0, kTag.size()) != kTag) return;
        line.remove_prefix(kTag.size());
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        const char* e = line.data() + line.size();
        double v = 0;
        const char* t = ScanNumber(line.data(), e, v, false);
        // Written as !(v > 0) so that NaN is refused along with zero and negative values.
        if (!t || !(v > 0) || !std::isfinite(v)) return;
        std::string_view rest(t, static_cast<size_t>(e - t));
        while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        // A value with another unit, such as "0.15406 nm", is ignored rather than taken as
        // angstroms.
        if (!rest.empty() && rest != "A" && rest != "Å") return;
        // The number is kept as the file spells it, so no digits change through a conversion to
        // double and back.
        FOut.Meta.emplace_back("wavelength", std::string(line.data(), t));
    }

    static const char* ToBreak(const char* q, const char* e) {
        while (q < e && !IsBreak(*q)) ++q;
        return q;
    }

    // Moves past the line break at q (CR LF, LF or CR) and counts the line.
    const char* EndLine(const char* q, const char* e) {
        // CR LF has to be taken as one break, or line numbers in messages would run at double
        // speed. At the end of a piece without a break the line is still counted.
        if (q < e && *q == '\r') {
            ++q;
            if (q < e && *q == '\n') ++q;
        } else if (q < e && *q == '\n') {
            ++q;
        }
        ++FLine;
        return q;
    }

    char SepChar() const {
        return FSep == TSeparator::Semicolon ? ';' : FSep == TSeparator::Comma ? ',' : '\0';
    }
    bool FieldEnd(const char* t, const char* e, char sep) const {
        // The test for the end comes first, so t is not read past the piece. A zero `sep` means
        // that only blanks and breaks end a field.
        return t == e || IsBlank(*t) || IsBreak(*t) || (sep && *t == sep);
    }

    // Number of fields of `line` when every field is a number under `sep`, else 0.
    int CountNumberFields(std::string_view line, TSeparator sep) const {
        const char* p = line.data();
        const char* e = p + line.size();
        const char sc = sep == TSeparator::Semicolon ? ';' : sep == TSeparator::Comma ? ',' : 0;
        // A comma can belong to a number only while it does not separate fields: "1,5;2" has two
        // fields under the semicolon.
        const bool comma = sep != TSeparator::Comma;
        int n = 0;
        while (true) {
            while (p < e && IsBlank(*p)) ++p;
            if (p == e) return sc && n > 0 ? 0 : n;  // "1;2;" ends after its separator
            double v = 0;
            const char* t = ScanNumber(p, e, v, comma);
            // One field that is not a number makes the whole line a header, so "10 abc" gives 0.
            if (!t || !FieldEnd(t, e, sc)) return 0;
            ++n;
            p = t;
            while (p < e && IsBlank(*p)) ++p;
            if (p == e) return n;
            if (!sc) continue;
            // Under a semicolon or comma, blanks alone do not part two fields: "1 2;3" gives 0.
            if (*p != sc) return 0;
            ++p;
            const char* r = p;
            while (r < e && IsBlank(*r)) ++r;
            if (r == e) return n;  // a separator at the end of the line
        }
    }

    // A line before the data: the first data line fixes the layout; other lines are headers.
    const char* FirstLine(const char* q, const char* e) {
        const char* le = ToBreak(q, e);
        std::string_view line(q, static_cast<size_t>(le - q));
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        TSeparator sep = TSeparator::Blanks;
        int fields = 0;
        // A semicolon settles the separator at once. A comma is tried as separator first, then as
        // part of a number: "10.5,200" has two comma fields, while "10,5 20" fails that test (a
        // blank, not a comma, precedes 20) and is read as 10.5 and 20 under blanks.
        if (line.find(';') != std::string_view::npos) {
            sep = TSeparator::Semicolon;
            fields = CountNumberFields(line, sep);
        } else {
            if (line.find(',') != std::string_view::npos) {
                fields = CountNumberFields(line, TSeparator::Comma);
                if (fields > 0) sep = TSeparator::Comma;
            }
            if (fields == 0) fields = CountNumberFields(line, TSeparator::Blanks);
        }
        if (fields == 0) {
            // The first header line becomes the caption; later ones are skipped.
            if (!FCaptionTaken) {
                FOut.Caption = DecodeText8(line);
                FCaptionTaken = true;
            }
            return EndLine(le, e);
        }
        // The layout must be set before DataLine uses it. The line is then parsed again from its
        // start, so it also yields the first point.
        StartData(sep, fields, line.size());
        return DataLine(q, e);
    }

    void StartData(TSeparator sep, int fields, size_t lineLength) {
        FLayoutKnown = true;
        FSep = sep;
        FComma = sep != TSeparator::Comma;
        FColumns = fields;
        const TColumnChoice& c = FOpt.Columns;
        // Column numbers start at 1, and X = 0 stands for the point's index. On automatic choice a
        // single column becomes Y over the index, and two or more give X = 1, Y = 2. If X is set
        // to 3 and Y left automatic, Y is column 1.
        int x = c.X == TColumnChoice::kAuto ? (fields >= 2 ? 1 : 0) : c.X;
        int y = c.Y == TColumnChoice::kAuto ? (x == 1 ? 2 : 1) : c.Y;
        int s = c.Sigma < 0 ? 0 : c.Sigma;
        auto check = [&](int col, int low, const char* what) {
            if (col < low || col > fields)
                throw Error(Tr("Файл \"%1\": нет столбца %2 (%3), в строке %4 столбцов: %5", FFile,
                               col, Tr(what), FLine, fields));
        };
        check(x, 0, "X");
        check(y, 1, "Y");
        if (s > 0) check(s, 1, "отклонения");
        // Lines are parsed only up to the last column in use, so whatever follows it is not
        // checked.
        FNeed = std::max({x, y, s});
        // Roles are bits because one column may serve several: X and Y both in column 1 give 1 | 2
        // = 3. Slot 0 is a filler that lets columns be indexed from 1.
        FSlot.assign(static_cast<size_t>(FNeed) + 1, 0);
        if (x > 0) FSlot[static_cast<size_t>(x)] |= 1;
        FSlot[static_cast<size_t>(y)] |= 2;
        if (s > 0) FSlot[static_cast<size_t>(s)] |= 4;
        FIndexAsX = x == 0;
        FHasSigma = s > 0;
        FPlainXY = sep == TSeparator::Blanks && x == 1 && y == 2 && s == 0;
        FOut.XColumn = x;
        FOut.YColumn = y;
        FOut.SigmaColumn = s;
        // The points the rest of the file can hold if its lines are like this one.
        size_t estimate = static_cast<size_t>(FSize / (lineLength + 1)) + 16;
        // The estimate only saves reallocations, and the vectors still grow past it. A file of
        // 1000000 bytes with a first line of 19 characters gives 1000000 / 20 + 16 = 50016 points;
        // the cap keeps a huge file from reserving more than may be loaded.
        estimate = std::min(estimate, FOpt.MaxPoints);
        FOut.X.reserve(estimate);
        FOut.Y.reserve(estimate);
        if (FHasSigma) FOut.Sigma.reserve(estimate);
    }

    [[noreturn]] void Bad(std::string_view text) const {
        throw InOutError(InvalidNumericInputAt(FFile, FLine, text));
    }
    [[noreturn]] void Missing(int col, const char* q, const char* e) const {
        // There is no field to quote when a column is absent, so the message shows the whole line
        // without its trailing blanks.
        std::string_view line(q, static_cast<size_t>(ToBreak(q, e) - q));
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        throw InOutError(InvalidNumericInputAt(FFile, FLine, line) + Tr(" (нет столбца %1)", col));
    }

    // DataLine for the usual layout, X and Y in the first two of blank-separated columns: the
    // two numbers and the rest of the line. Anything else on the way (a bad or missing number,
    // too many points) goes to DataLine, which says what it is.
    const char* PlainXYLine(const char* q, const char* e) {
        // Nothing is stored until every test has passed, so each fallback can hand the untouched
        // line to DataLine without leaving half a point behind.
        double x = 0, y = 0;
        const char* t = ScanNumber(q, e, x, FComma);
        if (!t || !FieldEnd(t, e, 0)) return DataLine(q, e);
        while (t < e && IsBlank(*t)) ++t;
        // Needed so that a line with only X does not take its Y from the following line.
        if (t == e || IsBreak(*t)) return DataLine(q, e);
        t = ScanNumber(t, e, y, FComma);
        if (!t || !FieldEnd(t, e, 0) || FOut.X.size() >= FOpt.MaxPoints) return DataLine(q, e);
        FOut.X.push_back(x);
        FOut.Y.push_back(y);
        return EndLine(ToBreak(t, e), e);
    }

    // One point from a data line starting at q (its first non-blank character).
    const char* DataLine(const char* q, const char* e) {
        const char sep = SepChar();
        // X starts as the zero-based index of the point and keeps that value unless some column
        // has the X role.
        double v[3] = {static_cast<double>(FOut.X.size()), 0, 0};
        const char* r = q;
        for (int col = 1; col <= FNeed; ++col) {
            if (col > 1) {
                while (r < e && IsBlank(*r)) ++r;
                if (sep) {
                    // A missing separator is reported as a missing column: with ';' as separator,
                    // "1 2" lacks column 2.
                    if (r == e || *r != sep) Missing(col, q, e);
                    ++r;
                    while (r < e && IsBlank(*r)) ++r;
                }
            }
            // An empty field such as the middle one of "1;;3" counts as missing, even in a column
            // whose value is not used.
            if (r == e || IsBreak(*r) || (sep && *r == sep)) Missing(col, q, e);
            const int roles = FSlot[static_cast<size_t>(col)];
            if (roles != 0) {
                double value = 0;
                const char* t = ScanNumber(r, e, value, FComma);
                // The number must fill its field, so "12abc" is refused rather than read as 12.
                // The loop below finds the field's end so that only this text is quoted.
                if (!t || !FieldEnd(t, e, sep)) {
                    const char* f = r;
                    while (f < e && !FieldEnd(f, e, sep)) ++f;
                    Bad(std::string_view(r, static_cast<size_t>(f - r)));
                }
                if (roles & 1) v[0] = value;
                if (roles & 2) v[1] = value;
                if (roles & 4) v[2] = value;
                r = t;
            } else {
                while (!FieldEnd(r, e, sep)) ++r;
            }
        }
        // Checked after the fields are parsed, so a malformed line reports its own error first.
        // Exactly MaxPoints points are accepted; the next one raises the error.
        if (FOut.X.size() >= FOpt.MaxPoints)
            throw Error(
                Tr("Файл \"%1\" содержит больше %2 точек (строка %3): такие файлы не "
                   "читаются",
                   FFile, FOpt.MaxPoints, FLine));
        // X and Y, and Sigma when it is used, grow together, so one index addresses the same point
        // in each.
        FOut.X.push_back(v[0]);
        FOut.Y.push_back(v[1]);
        if (FHasSigma) FOut.Sigma.push_back(v[2]);
        return EndLine(ToBreak(r, e), e);
    }

    const std::string& FFile;
    const TLoadOptions& FOpt;
    TLoadedProfile FOut;
    uint64_t FSize = 0;
    // Number of the line being parsed, from 1; EndLine advances it, so an error has to be raised
    // before that call.
    size_t FLine = 1;
    bool FCaptionTaken = false;
    bool FLayoutKnown = false;
    TSeparator FSep = TSeparator::Blanks;
    bool FComma = true;
    int FColumns = 0;
    int FNeed = 0;
    std::vector<int> FSlot;  // per column from 1: its roles, 1 X, 2 Y, 4 deviation (0: not read)
    bool FIndexAsX = false;
    bool FHasSigma = false;
    bool FPlainXY = false;  // X and Y the first two of blank-separated columns, no deviation
};

}  // namespace

std::string InvalidNumericInputAt(const std::string& fileName, size_t line) {
    // The first words are the standard conversion error's, in either language.
    return "Invalid numeric input: " + (fileName.empty()
                                            ? Tr("строка %1", line)
                                            : Tr("файл \"%1\", строка %2", fileName, line));
}

std::string InvalidNumericInputAt(const std::string& fileName, size_t line, std::string_view text) {
    return InvalidNumericInputAt(fileName, line) + Tr(", текст \"%1\"", Shown(text));
}

TLoadedProfile ReadColumnText(TTextChunks& text, const std::string& fileName,
                              const TLoadOptions& options) {
    TColumnReader reader(fileName, options);
    reader.Read(text);
    // Result() returns a reference, so without the move the point arrays would be copied. The
    // reader is not used afterwards.
    return std::move(reader.Result());
}

TLoadedProfile LoadColumnText(const std::string& path, const TLoadOptions& options) {
    TTextChunks text(path, options.MaxLineBytes);
    return ReadColumnText(text, path, options);
}

TLoadedProfile ReadColumnTextBytes(std::string_view bytes, const std::string& fileName,
                                   const TLoadOptions& options) {
    // The line limit in `options` is not passed on here, unlike in LoadColumnText; the limit on
    // points still applies.
    TTextChunks text(bytes);
    return ReadColumnText(text, fileName, options);
}

}  // namespace rp
