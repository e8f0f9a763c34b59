#include "core/files/TextFormats.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/files/ColumnText.h"
#include "core/files/TextChunks.h"
#include "core/files/TextScan.h"
#include "core/files/max2data.h"

namespace rp {

namespace {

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
    throw Error(
        Tr("Файл \"%1\" содержит больше %2 точек: такие файлы не читаются", fileName, maxPoints));
}

}  // namespace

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
