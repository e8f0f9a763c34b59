#include "core/files/TextFormats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/TextCodec.h"
#include "core/files/ColumnText.h"
#include "core/files/TextChunks.h"
#include "core/files/TextScan.h"
#include "core/files/max2data.h"

namespace rp {

namespace {

const char* const kCrLf = "\r\n";

constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// Str(v:W:D) for the usual case: |v| * 10^D well inside the exact integers, and not near a
// tie, so rounding the scaled value gives the correctly rounded decimal. False otherwise.
bool AppendFixedFast(std::string& out, double v, int width, int decimals) {
    if (decimals < 0 || decimals > 8) return false;
    double scaled = std::fabs(v) * kPow10[decimals];
    if (!(scaled < 8.0e12)) return false;
    double whole = std::floor(scaled);
    double frac = scaled - whole;
    if (std::fabs(frac - 0.5) < 0.004) return false;  // near a tie: let the exact path decide
    auto units = static_cast<unsigned long long>(frac > 0.5 ? whole + 1 : whole);
    char digits[32];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    while (n < decimals + 1) digits[n++] = '0';  // at least one digit before the point
    // A value that rounds to zero is written without its sign.
    bool negative =
        std::signbit(v) &&
        !(n == decimals + 1 && std::all_of(digits, digits + n, [](char c) { return c == '0'; }));
    int len = n + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    if (len < width) out.append(static_cast<size_t>(width - len), ' ');
    if (negative) out += '-';
    for (int i = n - 1; i >= 0; --i) {
        out += digits[i];
        if (i == decimals && decimals > 0) out += '.';
    }
    return true;
}

// Str(v:W:D) appended to `out`; the same text as PascalFixed, without temporary strings.
void AppendFixed(std::string& out, double v, int width, int decimals) {
    if (AppendFixedFast(out, v, width, decimals)) return;
    if (!std::isfinite(v)) {
        out += PascalFixed(v, width, decimals);
        return;
    }
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        out += PascalFixed(v, width, decimals);
        return;
    }
    const char* b = buf;
    if (*b == '-') {
        // A value that rounds to zero is written without its sign.
        bool zero = true;
        for (const char* q = b + 1; q < r.ptr; ++q)
            if (*q != '0' && *q != '.') {
                zero = false;
                break;
            }
        if (zero) ++b;
    }
    size_t len = static_cast<size_t>(r.ptr - b);
    if (len < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - len, ' ');
    out.append(b, len);
}

// A header line (a caption or a name) in Windows-1251, on one line: each line break in it
// (CR LF, CR or LF) becomes a blank, so the layout of the file stays as its readers expect.
std::string Header8(const std::string& utf8) {
    std::string line;
    line.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            line += ' ';
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    return Utf8ToCp1251(line);
}

// Writes `bytes` into the file through a temporary file and a rename.
void WriteFile(const std::string& fileName, const std::string& bytes) {
    SaveFileAtomically(fileName, bytes);
}

std::string DecodeLine(std::string_view line) {
    return DecodeText8(line);
}

// Delphi-like helpers for the line-wise .drn reader.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Copy(s, start, count) with a 0-based start; out-of-range parts are empty.
std::string_view Sub(std::string_view s, size_t start, size_t count) {
    if (start >= s.size()) return {};
    return s.substr(start, count);
}

// 1-based position of `what` in `s`, 0 when absent (as Pos).
size_t Pos(std::string_view what, std::string_view s) {
    size_t p = s.find(what);
    return p == std::string_view::npos ? 0 : p + 1;
}

// Number of a .drn file: the decimal separator of the files' home system (a comma) or a
// point; raises ConvertError("'text' is not a valid floating point value").
double DrnNumber(std::string_view text) {
    double v = 0;
    if (TryParseNumber(text, v, ',')) return v;
    // The text as the message shows it: decoded from the file's code page, control characters
    // (a NUL would cut the message short) as blanks.
    std::string shown = DecodeText8(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    throw ConvertError("'" + shown + "' is not a valid floating point value");
}

[[noreturn]] void TooManyPoints(const std::string& fileName, size_t maxPoints) {
    throw Error("Файл \"" + fileName + "\" содержит больше " + std::to_string(maxPoints) +
                " точек: такие файлы не читаются");
}

}  // namespace

// ---- writers ---------------------------------------------------------------------------

std::string FormatTXT(const TKV_GetXY& a) {
    std::string out;
    int n = a.Count();
    out.reserve(static_cast<size_t>(n) * 27);
    for (int i = 0; i < n; ++i) {
        AppendFixed(out, a.GetX(i), 12, 5);
        out += ' ';
        AppendFixed(out, a.GetY(i), 12, 3);
        out += kCrLf;
    }
    return out;
}

std::string FormatDAT(const TKV_GetXY& a) {
    std::string out;
    int n = a.Count();
    out.reserve(static_cast<size_t>(n) * 28);
    for (int i = 0; i < n; ++i) {
        AppendFixed(out, a.GetX(i), 12, 5);
        out += "; ";
        AppendFixed(out, a.GetY(i), 12, 3);
        out += kCrLf;
    }
    return out;
}

std::string FormatTF1(const TKV_GetXY& a) {
    std::string out = "X Y Text Format (1) of Data for " + Header8(a.Name) + kCrLf;
    int n = a.Count();
    out.reserve(out.size() + static_cast<size_t>(n) * 28);
    for (int i = 0; i < n; ++i) {
        AppendFixed(out, a.GetX(i), 12, 6);
        out += "  ";
        AppendFixed(out, a.GetY(i), 12, 6);
        out += kCrLf;
    }
    return out;
}

std::string FormatTF2(const TKV_GetXY& a) {
    std::string out = "Y Text Format (2) of Data for " + Header8(a.Name) + kCrLf;
    int n = a.Count();
    out.reserve(out.size() + static_cast<size_t>(n) * 14);
    for (int i = 0; i < n; ++i) {
        AppendFixed(out, a.GetY(i), 12, 6);
        out += kCrLf;
    }
    return out;
}

std::string FormatTF3(const TKV_GetXY& a) {
    std::string out = "X Y Text Format (3) of Data for " + Header8(a.Name) + kCrLf;
    int n = a.Count();
    out.reserve(out.size() + static_cast<size_t>(n) * 28);
    for (int i = 0; i < n; ++i) {
        out += PascalExp(a.GetX(i), 12);
        out += "  ";
        out += PascalExp(a.GetY(i), 12);
        out += kCrLf;
    }
    return out;
}

std::string FormatTX5(const TKV_GetXY& a) {
    int n = a.Count();
    std::string out = "Export\r\n1\r\n";
    out += std::to_string(n);
    out += kCrLf;
    AppendFixed(out, a.GetX(0), 8, 4);
    out += kCrLf;
    if (n < 2)
        out += "1";
    else
        AppendFixed(out, (a.GetX(n - 1) - a.GetX(0)) / (n - 1), 8, 4);
    out += kCrLf;
    out += "Export\r\n";
    out.reserve(out.size() + static_cast<size_t>(n) * 10);
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += kCrLf;
        AppendFixed(out, a.GetY(i), 8, 0);
    }
    return out;
}

std::string FormatFRM(const TKV_GetXY& a) {
    int n = a.Count();
    if (n < 2)
        throw Error(
            "Массив \"" + a.Caption() +
            "\" нельзя сохранить в формате FRM: нужно не менее двух точек, чтобы определить "
            "шаг по X (в массиве " +
            std::to_string(n) + ")");
    std::string out = Header8(a.Caption()) + kCrLf;
    AppendFixed(out, a.GetX(0), 12, 6);
    out += ' ';
    out += std::to_string(n);
    out += ' ';
    AppendFixed(out, (a.GetX(n - 1) - a.GetX(0)) / (n - 1), 12, 6);
    out += kCrLf;
    out.reserve(out.size() + static_cast<size_t>(n) * 6 + static_cast<size_t>(n) / 10 * 2);
    for (int i = 0; i < n; ++i) {
        out += ' ';
        AppendFixed(out, RoundHalfEven(a.GetY(i)), 5, 0);
        if ((i + 1) % 10 == 0) out += kCrLf;
    }
    return out;
}

void SaveToTXT(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatTXT(a));
}
void SaveToDAT(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatDAT(a));
}
void SaveToTF1(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatTF1(a));
}
void SaveToTF2(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatTF2(a));
}
void SaveToTF3(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatTF3(a));
}
void SaveToTX5(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatTX5(a));
}
void SaveToFRM(const TKV_GetXY& a, const std::string& fileName) {
    WriteFile(fileName, FormatFRM(a));
}

// ---- readers ---------------------------------------------------------------------------

namespace {

// The pairs of free-format numbers until only blanks and line breaks remain; a missing last
// ordinate reads as 0.
// Points kept apart and added at once at the end, as adding them one by one would (so a
// descending file costs no insertion at the front for every point); on an error the points
// read before it are added, and the error goes on.
class TPendingPoints {
  public:
    explicit TPendingPoints(TKV_GetXY& a, size_t expected = 0) : FArray(a) {
        FX.reserve(expected);
        FY.reserve(expected);
    }
    void Add(double x, double y) {
        FX.push_back(x);
        FY.push_back(y);
    }
    size_t Count() const { return FX.size(); }
    template <class Read>
    void ReadAll(Read read) {
        try {
            read();
        } catch (...) {
            AddLoadedPoints(FArray, FX, FY);
            throw;
        }
        AddLoadedPoints(FArray, FX, FY);
    }

  private:
    TKV_GetXY& FArray;
    std::vector<double> FX, FY;
};

void ReadPairs(TKV_GetXY& a, TextScanner& sc, const std::string& fileName, size_t maxPoints,
               size_t expected) {
    TPendingPoints points(a, expected);
    points.ReadAll([&] {
        while (!sc.AtEndIgnoringBlanks()) {
            double x = sc.ReadReal();
            double y = sc.ReadReal();
            if (points.Count() >= maxPoints) TooManyPoints(fileName, maxPoints);
            points.Add(x, y);
        }
    });
}

void TF1From(TKV_GetXY& a, TextScanner& sc, bool append, size_t sizeHint,
             const std::string& fileName, size_t maxPoints) {
    if (!append) a.Clear();
    a.SetCaption(DecodeLine(sc.ReadLine()));
    ReadPairs(a, sc, fileName, maxPoints, std::min<size_t>(sizeHint / 26, maxPoints));
}

void TX5From(TKV_GetXY& a, TextScanner& sc, bool append, size_t sizeHint,
             const std::string& fileName, size_t maxPoints) {
    if (!append) a.Clear();
    a.SetCaption(DecodeLine(sc.ReadLine()));
    sc.SkipLine();
    long long n = sc.ReadRequiredInteger();
    sc.SkipLine();
    double x0 = sc.ReadRequiredReal();
    sc.SkipLine();
    double step = sc.ReadRequiredReal();
    sc.SkipLine();
    sc.SkipLine();
    if (n > 0 && static_cast<unsigned long long>(n) > maxPoints) TooManyPoints(fileName, maxPoints);
    TPendingPoints points(a,
                          n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeHint / 2 + 1) : 0);
    // A file that ends before its n values is an error, not a run of zeros.
    points.ReadAll([&] {
        for (long long i = 0; i < n; ++i) {
            double v = sc.ReadRequiredReal();
            sc.SkipLine();
            points.Add(x0 + static_cast<double>(i) * step, v);
        }
    });
}

void FRMFrom(TKV_GetXY& a, TextScanner& sc, bool append, size_t sizeHint,
             const std::string& fileName, size_t maxPoints) {
    if (!append) a.Clear();
    a.SetCaption(DecodeLine(sc.ReadLine()));
    double x0 = sc.ReadRequiredReal();
    long long n = sc.ReadRequiredInteger();
    double step = sc.ReadRequiredReal();
    if (n > 0 && static_cast<unsigned long long>(n) > maxPoints) TooManyPoints(fileName, maxPoints);
    TPendingPoints points(a,
                          n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeHint / 2 + 1) : 0);
    points.ReadAll([&] {
        for (long long i = 0; i < n; ++i) {
            double v = sc.ReadRequiredReal();
            points.Add(x0 + static_cast<double>(i) * step, v);
        }
    });
}

void DRNFrom(TKV_GetXY& a, TextScanner& sc, bool append, const std::string& fileName,
             size_t maxPoints) {
    if (!append) a.Clear();
    int state = 0;
    double x0 = 0;
    int k = 0;
    // The points of this file are kept apart until the end, so that the scaling applies to
    // them only (the array sorts added points by X among those already there); the points
    // read before an error are added unscaled.
    std::vector<double> xs, ys;
    try {
        while (!sc.AtEnd()) {
            std::string_view line = sc.ReadLine();
            if (state == 0) {
                std::string text(TrimView(Sub(line, Pos(":", line), 8)));
                size_t dot = text.find('.');
                if (dot != std::string::npos) text[dot] = ',';
                x0 = DrnNumber(text);
                state = 1;
            } else if (state == 1) {
                if (TrimView(line).substr(0, 5) == "START") state = 2;
            } else if (state == 2) {
                if (TrimView(line).empty()) {
                    state = 3;
                    continue;
                }
                std::string_view value = TrimView(Sub(line, 0, Pos(" ", line)));
                double v = DrnNumber(value);
                if (xs.size() >= maxPoints) TooManyPoints(fileName, maxPoints);
                xs.push_back(k);
                ys.push_back(v);
                ++k;
            } else {
                std::string_view t = TrimView(line);
                std::string_view before =
                    TrimView(Sub(t, 0, Pos("T", t) > 0 ? Pos("T", t) - 1 : 0));
                std::string_view s = TrimView(Sub(before, Pos("-", t), 5));
                std::string_view e = TrimView(Sub(t, Pos("Texp -", t) + 6, 5));
                double step = DrnNumber(s);
                double exposure = DrnNumber(e);
                if (exposure == 0) throw Error("Floating point division by zero");
                for (double& x : xs) x = x * (step / 100) + x0;
                for (double& y : ys) y = y * (1 / exposure);
                break;
            }
        }
    } catch (...) {
        AddLoadedPoints(a, xs, ys);
        throw;
    }
    AddLoadedPoints(a, xs, ys);
}

// A file read in pieces through a scanner (regular files only).
struct TFileScanner {
    TFileScanner(const std::string& fileName)
        : chunks(fileName, kDefaultMaxLineBytes), scanner(chunks, fileName) {}
    size_t Size() const { return static_cast<size_t>(chunks.Size()); }
    TTextChunks chunks;
    TextScanner scanner;
};

}  // namespace

void ReadTF1(TKV_GetXY& a, std::string_view bytes, bool append) {
    TextScanner sc(bytes);
    TF1From(a, sc, append, bytes.size(), std::string(), kDefaultMaxPoints);
}

void ReadTXT(TKV_GetXY& a, std::string_view bytes, const std::string& fileName, bool append) {
    TLoadedProfile p = ReadColumnTextBytes(bytes, fileName);
    OrderByX(p);
    PutIntoArray(a, std::move(p), append);
}

void ReadTX5(TKV_GetXY& a, std::string_view bytes, bool append) {
    TextScanner sc(bytes);
    TX5From(a, sc, append, bytes.size(), std::string(), kDefaultMaxPoints);
}

void ReadFRM(TKV_GetXY& a, std::string_view bytes, bool append) {
    TextScanner sc(bytes);
    FRMFrom(a, sc, append, bytes.size(), std::string(), kDefaultMaxPoints);
}

void ReadDRN(TKV_GetXY& a, std::string_view bytes, bool append) {
    TextScanner sc(bytes);
    DRNFrom(a, sc, append, std::string(), kDefaultMaxPoints);
}

void LoadFromTF1(TKV_GetXY& a, const std::string& fileName, bool append, size_t maxPoints) {
    TFileScanner f(fileName);
    TF1From(a, f.scanner, append, f.Size(), fileName, maxPoints);
}
void LoadFromTXT(TKV_GetXY& a, const std::string& fileName, bool append) {
    TLoadedProfile p = LoadColumnText(fileName);
    OrderByX(p);
    PutIntoArray(a, std::move(p), append);
}
void LoadFromTX5(TKV_GetXY& a, const std::string& fileName, bool append, size_t maxPoints) {
    TFileScanner f(fileName);
    TX5From(a, f.scanner, append, f.Size(), fileName, maxPoints);
}
void LoadFromFRM(TKV_GetXY& a, const std::string& fileName, bool append, size_t maxPoints) {
    TFileScanner f(fileName);
    FRMFrom(a, f.scanner, append, f.Size(), fileName, maxPoints);
}
void LoadFromDRN(TKV_GetXY& a, const std::string& fileName, bool append, size_t maxPoints) {
    TFileScanner f(fileName);
    DRNFrom(a, f.scanner, append, fileName, maxPoints);
}
void LoadFromS2D(TKV_GetXY& a, const std::string& fileName, bool append) {
    LoadBinaryProfile(a, fileName, append);
}

}  // namespace rp
