// The text writers of TextFormats.h: one table of layouts (which values a point writes, in
// which number style, between which separators, under which header) and one output buffer
// that formats the numbers in place.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ParallelFor.h"
#include "core/common/TextCodec.h"
#include "core/files/TextFormats.h"

namespace rp {

namespace {

const char* const kCrLf = "\r\n";

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A short text between the numbers (a separator, a line end: at most 16 bytes), kept so that
// it is copied in one move of fixed size.
struct TPiece {
    TPiece(const char* s) : Size(std::min<size_t>(std::strlen(s), 16)) {
        std::memcpy(Bytes, s, Size);
    }
    char Bytes[16] = {};
    size_t Size;
};

// Str(v:W:D) at p for the usual case: |v|·10^D well inside the exact integers and not near a
// tie, so rounding the scaled value gives the correctly rounded decimal, and a field of at
// most 32 characters. Returns the end of the field (and may write up to 16 bytes past it), or
// none when it declines (the exact path decides then).
template <int D>
char* FixedFastAt(char* p, double v, int width) {
    if (width > 32) return nullptr;
    const double scaled = std::fabs(v) * static_cast<double>(kPow10Int[D]);
    if (!(scaled < 8.0e12)) return nullptr;
    // (The truncation is the floor here: the value is neither negative nor too large.)
    const int64_t whole = static_cast<int64_t>(scaled);
    const double frac = scaled - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) < 0.004) return nullptr;
    const uint64_t u = static_cast<uint64_t>(whole + (frac > 0.5 ? 1 : 0));
    const bool negative = std::signbit(v) && u != 0;
    uint64_t w = u / kPow10Int[D];
    // A number wider than its field goes the exact way: so the field ends where its width
    // says, whatever the value (the next one need not wait for this one's digits). So do the
    // rare whole parts of more than eight digits.
    const int room = std::min(width - (D > 0 ? D + 1 : 0) - (negative ? 1 : 0), 8);
    if (room < 1 || w >= kPow10Int[room]) return nullptr;
    std::memset(p, ' ', 16);  // (fixed sizes: single stores)
    if (width > 16) std::memset(p + 16, ' ', 16);
    char* q = p + width;
    uint64_t f = u % kPow10Int[D];
    if (D > 0) {
        for (int k = 0; k < D / 2; ++k) {
            q -= 2;
            std::memcpy(q, kDigitPairs + 2 * (f % 100), 2);
            f /= 100;
        }
        if (D % 2) *--q = static_cast<char>('0' + f);
        *--q = '.';
    }
    do {
        if (w >= 10) {
            q -= 2;
            std::memcpy(q, kDigitPairs + 2 * (w % 100), 2);
            w /= 100;
        } else {
            *--q = static_cast<char>('0' + w);
            w = 0;
        }
    } while (w > 0);
    if (negative) *--q = '-';
    return p + width;
}

char* FixedFastAt(char* p, double v, int width, int decimals) {
    switch (decimals) {
        case 0:
            return FixedFastAt<0>(p, v, width);
        case 3:
            return FixedFastAt<3>(p, v, width);
        case 4:
            return FixedFastAt<4>(p, v, width);
        case 5:
            return FixedFastAt<5>(p, v, width);
        case 6:
            return FixedFastAt<6>(p, v, width);
        default:
            return nullptr;
    }
}

// The text of a piece at p; returns its end (up to 16 bytes after it are overwritten).
inline char* PutPiece(char* p, const TPiece& t) {
    std::memcpy(p, t.Bytes, 16);
    return p + t.Size;
}

// The bytes of a file, written at a cursor into one buffer: the whole file for a caller that
// wants the bytes, or a piece at a time into a stream (the buffer is emptied into it whenever
// it holds more than kPiece bytes). Room grows the buffer (rarely) when a long number needs it.
class TTextOut {
  public:
    static constexpr size_t kPiece = 256 * 1024;

    explicit TTextOut(size_t expected, std::ostream* sink = nullptr)
        : FBytes(std::max<size_t>(sink ? std::min(expected, kPiece) + 4096 : expected, 256), '\0'),
          FSink(sink) {}

    void Text(std::string_view s) {
        char* p = Room(s.size());
        std::memcpy(p, s.data(), s.size());
        FPos += s.size();
    }
    void Piece(const TPiece& t) { Commit(PutPiece(Reserve(16), t)); }
    // At least n bytes free at the cursor; returns the cursor. Commit(end) moves the cursor to
    // the end of what was written there.
    char* Reserve(size_t n) { return Room(n); }
    void Commit(char* end) { FPos = static_cast<size_t>(end - FBytes.data()); }
    void Char(char c) {
        *Room(1) = c;
        ++FPos;
    }
    // Str(v:W:D): right-aligned in W characters, D decimals, correctly rounded (halves of the
    // decimal value to even); a value that rounds to zero without its sign.
    void Fixed(double v, int width, int decimals) {
        if (char* e = FixedFastAt(Reserve(48), v, width, decimals))
            Commit(e);
        else
            FixedExact(v, width, decimals);
    }
    // Str(v:W), the exponential field of the Pascal formatter.
    void Exponential(double v, int width) { Text(PascalExp(v, width)); }
    // The shortest text that reads back to exactly v (FormatShortest).
    void Shortest(double v) { Commit(PutShortest(Room(kShortestChars), v)); }
    // The bytes another buffer holds, after these: with a stream straight into it (after
    // what this buffer holds), else appended here.
    void PassOn(const TTextOut& other) {
        if (!FSink) {
            Text(std::string_view(other.FBytes.data(), other.FPos));
            return;
        }
        if (FPos > 0) Spill();
        FSink->write(other.FBytes.data(), static_cast<std::streamsize>(other.FPos));
    }
    void Clear() { FPos = 0; }
    // With a stream: empties a full buffer into it (call between points).
    void Pass() {
        if (FSink && FPos >= kPiece) Spill();
    }
    // With a stream: whatever the buffer holds into it.
    void Spill() {
        FSink->write(FBytes.data(), static_cast<std::streamsize>(FPos));
        FPos = 0;
    }
    std::string Take() {
        FBytes.resize(FPos);
        return std::move(FBytes);
    }

    // Str(v:W:D) through the exact decimal conversion (any value).
    void FixedExact(double v, int width, int decimals);

  private:
    // At least n bytes free at the cursor; returns the cursor.
    char* Room(size_t n) {
        if (FBytes.size() - FPos < n) FBytes.resize(std::max(FBytes.size() * 2, FPos + n));
        return &FBytes[FPos];
    }

    std::string FBytes;
    size_t FPos = 0;
    std::ostream* FSink;
};

void TTextOut::FixedExact(double v, int width, int decimals) {
    char buf[400];
    const auto r = std::isfinite(v)
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals)
                       : std::to_chars_result{buf, std::errc::value_too_large};
    if (r.ec != std::errc()) {
        Text(PascalFixed(v, width, decimals));
        return;
    }
    const char* b = buf;
    // A value that rounds to zero is written without its sign.
    if (*b == '-' && std::all_of(b + 1, static_cast<const char*>(r.ptr),
                                 [](char c) { return c == '0' || c == '.'; }))
        ++b;
    const size_t len = static_cast<size_t>(r.ptr - b);
    if (len < static_cast<size_t>(width)) {
        const size_t pad = static_cast<size_t>(width) - len;
        std::memset(Room(pad), ' ', pad);
        FPos += pad;
    }
    Text(std::string_view(b, len));
}

// The points of an array for a writer: a series-bound array's value lists in place, any other
// array through GetX and GetY.
class TPointsOf {
  public:
    explicit TPointsOf(const TKV_GetXY& a) : FArray(a), FCount(std::max(a.Count(), 0)) {
        const auto* bound = dynamic_cast<const TKV_GetXYforSeries*>(&a);
        if (bound && bound->Series()) {
            FX = bound->Series()->XValues().data();
            FY = bound->Series()->YValues().data();
        }
    }
    size_t Count() const { return static_cast<size_t>(FCount); }
    bool InPlace() const { return FX != nullptr; }
    double X(size_t i) const { return FX ? FX[i] : FArray.GetX(static_cast<int>(i)); }
    double Y(size_t i) const { return FY ? FY[i] : FArray.GetY(static_cast<int>(i)); }

  private:
    const TKV_GetXY& FArray;
    int FCount;
    const double* FX = nullptr;
    const double* FY = nullptr;
};

// ---- the layouts ----

enum class TValue {
    X,
    Y,
    RoundedY,  // Y rounded to a whole number, halves to even
    Sigma      // the deviation given for the point, else √y (1 where y ≤ 1)
};
enum class TNumbers { Fixed, Exponential, Shortest };

struct TField {
    TValue Value;
    TNumbers Style;
    int Width = 0;
    int Decimals = 0;
};

struct TTextLayout;
using THeader = void (*)(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l, bool sigma);

struct TTextLayout {
    const char* Extension;
    THeader Header;     // none: the points start at once
    const char* Title;  // the words of the header (a titled header, the names of .csv)
    std::vector<TField> Fields;
    TPiece Lead;       // before each point
    TPiece Separator;  // between the fields of a point
    TPiece LineEnd;
    int PointsPerLine = 1;     // a line ends after every so many points
    bool EndsBetween = false;  // line ends stand between points, none after the last
};

// A header line (a caption or a name) on one line: each line break in it (CR LF, CR or LF)
// becomes a blank, so the layout of the file stays as its readers expect.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            line += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    return line;
}

// The same line in Windows-1251, as the program's own text formats keep their headers.
std::string Header8(const std::string& utf8) {
    return Utf8ToCp1251(OneLine(utf8));
}

// "X Y Text Format (1) of Data for NAME" (.tf1 .tf2 .tf3).
void TitledHeader(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l, bool) {
    out.Text(l.Title);
    out.Text(Header8(a.Name));
    out.Piece(l.LineEnd);
}

// .tx5: "Export", 1, the number of points, the first X and the step (1 for fewer than two
// points), "Export".
void Tx5Header(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l, bool) {
    const int n = a.Count();
    out.Text("Export\r\n1\r\n");
    out.Text(std::to_string(n));
    out.Piece(l.LineEnd);
    out.Fixed(a.GetX(0), 8, 4);
    out.Piece(l.LineEnd);
    if (n < 2)
        out.Char('1');
    else
        out.Fixed((a.GetX(n - 1) - a.GetX(0)) / (n - 1), 8, 4);
    out.Piece(l.LineEnd);
    out.Text("Export\r\n");
}

// .frm: the caption, then the first X, the number of points and the step.
void FrmHeader(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l, bool) {
    const int n = a.Count();
    if (n < 2)
        throw Error(
            Tr("Массив \"%1\" нельзя сохранить в формате FRM: нужно не менее двух точек, "
               "чтобы определить шаг по X (в массиве %2)",
               a.Caption(), n));
    out.Text(Header8(a.Caption()));
    out.Piece(l.LineEnd);
    out.Fixed(a.GetX(0), 12, 6);
    out.Char(' ');
    out.Text(std::to_string(n));
    out.Char(' ');
    out.Fixed((a.GetX(n - 1) - a.GetX(0)) / (n - 1), 12, 6);
    out.Piece(l.LineEnd);
}

// The exchange formats: "# " lines of the caption (UTF-8), the wavelength when known and, in
// .xye, where σ comes from; then the row of names of .csv.
void HashHeader(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l, bool sigma) {
    const std::string caption = OneLine(a.Caption());
    if (!caption.empty()) {
        out.Text("# ");
        out.Text(caption);
        out.Piece(l.LineEnd);
    }
    if (a.FWavelength > 0) {
        out.Text("# wavelength: ");
        out.Shortest(a.FWavelength);
        out.Text(" A");
        out.Piece(l.LineEnd);
    }
    const bool hasSigma = std::any_of(l.Fields.begin(), l.Fields.end(),
                                      [](const TField& f) { return f.Value == TValue::Sigma; });
    if (hasSigma) {
        out.Text(sigma ? "# sigma: given with the points" : "# sigma: sqrt(y), 1 where y <= 1");
        out.Piece(l.LineEnd);
    }
    if (l.Title) {
        out.Text(l.Title);
        out.Piece(l.LineEnd);
    }
}

const TField kX5{TValue::X, TNumbers::Fixed, 12, 5};
const TField kY3{TValue::Y, TNumbers::Fixed, 12, 3};
const TField kX6{TValue::X, TNumbers::Fixed, 12, 6};
const TField kY6{TValue::Y, TNumbers::Fixed, 12, 6};
const TField kXShortest{TValue::X, TNumbers::Shortest};
const TField kYShortest{TValue::Y, TNumbers::Shortest};
const TField kSigmaShortest{TValue::Sigma, TNumbers::Shortest};

const std::vector<TTextLayout>& Layouts() {
    static const std::vector<TTextLayout> layouts = {
        {".txt", nullptr, nullptr, {kX5, kY3}, "", " ", kCrLf},
        {".dat", nullptr, nullptr, {kX5, kY3}, "", "; ", kCrLf},
        {".tf1", TitledHeader, "X Y Text Format (1) of Data for ", {kX6, kY6}, "", "  ", kCrLf},
        {".tf2", TitledHeader, "Y Text Format (2) of Data for ", {kY6}, "", "", kCrLf},
        {".tf3",
         TitledHeader,
         "X Y Text Format (3) of Data for ",
         {{TValue::X, TNumbers::Exponential, 12}, {TValue::Y, TNumbers::Exponential, 12}},
         "",
         "  ",
         kCrLf},
        {".tx5", Tx5Header, nullptr, {{TValue::Y, TNumbers::Fixed, 8, 0}}, "", "", kCrLf, 1, true},
        {".frm",
         FrmHeader,
         nullptr,
         {{TValue::RoundedY, TNumbers::Fixed, 5, 0}},
         " ",
         "",
         kCrLf,
         10},
        {".xy", HashHeader, nullptr, {kXShortest, kYShortest}, "", " ", "\n"},
        {".xye", HashHeader, nullptr, {kXShortest, kYShortest, kSigmaShortest}, "", " ", "\n"},
        {".csv", HashHeader, "x,y", {kXShortest, kYShortest}, "", ",", "\n"},
    };
    return layouts;
}

const TTextLayout& LayoutOf(std::string_view extension) {
    for (const TTextLayout& l : Layouts())
        if (extension == l.Extension) return l;
    throw Error(Tr("Нет текстового формата \"%1\"", extension));
}

// The usual bytes of one point (numbers of their field width or of 12 characters).
size_t BytesPerPoint(const TTextLayout& l) {
    size_t bytes = l.Lead.Size + l.LineEnd.Size / static_cast<size_t>(l.PointsPerLine);
    for (const TField& f : l.Fields)
        bytes +=
            static_cast<size_t>(f.Style == TNumbers::Shortest ? 12 : f.Width) + l.Separator.Size;
    return bytes;
}

// The value a field writes for point i.
double FieldValue(const TField& f, const TPointsOf& points, size_t i,
                  const std::vector<double>* sigma) {
    switch (f.Value) {
        case TValue::X:
            return points.X(i);
        case TValue::Y:
            return points.Y(i);
        case TValue::RoundedY:
            return RoundHalfEven(points.Y(i));
        case TValue::Sigma: {
            const double y = points.Y(i);
            return sigma ? (*sigma)[i] : (y > 1 ? std::sqrt(y) : 1.0);
        }
    }
    return 0;
}

// Points begin … end − 1 as the layout writes them (the line ends by the points' indices). A
// point is written at a cursor of its own into room reserved for its usual size; a number that
// needs the slow paths goes through the buffer.
void WritePoints(TTextOut& out, const TPointsOf& points, const TTextLayout& l,
                 const std::vector<double>* sigma, size_t begin, size_t end) {
    const size_t perLine = static_cast<size_t>(l.PointsPerLine);
    const size_t room = 64 + 48 * l.Fields.size();
    for (size_t i = begin; i < end; ++i) {
        char* p = out.Reserve(room);
        if (l.EndsBetween && i > 0) p = PutPiece(p, l.LineEnd);
        if (l.Lead.Size > 0) p = PutPiece(p, l.Lead);
        for (size_t k = 0; k < l.Fields.size(); ++k) {
            const TField& f = l.Fields[k];
            if (k > 0) p = PutPiece(p, l.Separator);
            const double v = FieldValue(f, points, i, sigma);
            if (f.Style == TNumbers::Shortest) {
                p = PutShortest(p, v);
                continue;
            }
            if (f.Style == TNumbers::Fixed) {
                if (char* e = FixedFastAt(p, v, f.Width, f.Decimals)) {
                    p = e;
                    continue;
                }
            }
            out.Commit(p);
            if (f.Style == TNumbers::Fixed)
                out.FixedExact(v, f.Width, f.Decimals);
            else
                out.Exponential(v, f.Width);
            p = out.Reserve(room);
        }
        if (!l.EndsBetween && (i + 1) % perLine == 0) p = PutPiece(p, l.LineEnd);
        out.Commit(p);
        out.Pass();
    }
}

// Long arrays are written in parts of kPartPoints points on the kernels' pool, each part into
// a buffer of its own, and the parts go out strictly in their order, so the bytes are those of
// one pass. No thread waits for a part's turn: the thread that finishes the part the output
// waits for passes it on, with the later ones already made, while the others go on with new
// parts. Part k takes buffer k mod the buffers' count, free once the part before it there went
// out; only a thread whose buffer is not free yet waits (asleep). Threads that took turns by
// yielding to each other shared one core: the scheduler keeps a task that ran a moment ago
// where it is, and they ran in turns of a part each.
constexpr size_t kPartPoints = 8192;
constexpr size_t kBuffersPerThread = 2;

class TPartsInOrder {
  public:
    TPartsInOrder(TTextOut& out, size_t buffers, size_t bytes)
        : FOut(out), FSlots(buffers), FBytes(bytes) {}

    // The buffer of part k, empty, once the part before it there went out; none when a part
    // failed (nothing more goes out).
    TTextOut* BufferFor(size_t k) {
        {
            std::unique_lock<std::mutex> lock(FMutex);
            FFree.wait(lock, [&] { return FFailure || k < FPassed + FSlots.size(); });
            if (FFailure) return nullptr;
        }
        // The slot is this part's alone until it went out.
        TSlot& slot = FSlots[k % FSlots.size()];
        if (!slot.Buffer) slot.Buffer = std::make_unique<TTextOut>(FBytes);
        slot.Buffer->Clear();
        return slot.Buffer.get();
    }

    // Part k is made (or failed with `error`): out with it, and with the parts after it that
    // are made, when it is the one the output waits for.
    void Done(size_t k, const std::exception_ptr& error) {
        std::unique_lock<std::mutex> lock(FMutex);
        TSlot& done = FSlots[k % FSlots.size()];
        done.Ready = true;
        done.Error = error;
        if (FPassing || k != FPassed) return;
        FPassing = true;
        while (!FFailure) {
            TSlot& slot = FSlots[FPassed % FSlots.size()];
            if (!slot.Ready) break;
            if (slot.Error) {
                FFailure = slot.Error;
                break;
            }
            lock.unlock();
            std::exception_ptr failed;
            try {
                FOut.PassOn(*slot.Buffer);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                FFailure = failed;
                break;
            }
            slot.Ready = false;
            ++FPassed;
            FFree.notify_all();
        }
        FPassing = false;
        if (FFailure) FFree.notify_all();
    }

    void RethrowFailure() const {
        if (FFailure) std::rethrow_exception(FFailure);
    }

  private:
    struct TSlot {
        std::unique_ptr<TTextOut> Buffer;  // made by the first part that takes it
        bool Ready = false;
        std::exception_ptr Error;
    };
    TTextOut& FOut;
    std::vector<TSlot> FSlots;
    size_t FBytes;
    std::mutex FMutex;
    std::condition_variable FFree;
    size_t FPassed = 0;     // parts gone out
    bool FPassing = false;  // a thread is passing parts on
    std::exception_ptr FFailure;
};

void Write(TTextOut& out, const TKV_GetXY& a, const TTextLayout& l,
           const std::vector<double>* sigma) {
    const TPointsOf points(a);
    const size_t n = points.Count();
    if (sigma && sigma->size() != n) sigma = nullptr;
    if (l.Header) l.Header(out, a, l, sigma != nullptr);
    // (Only an array read in place is read from several threads; the pool starts only for
    // arrays this long.)
    const size_t threads =
        n >= 8 * kPartPoints && points.InPlace() ? static_cast<size_t>(ParallelThreads()) : 1;
    if (threads < 2) {
        WritePoints(out, points, l, sigma, 0, n);
        return;
    }
    TPartsInOrder parts(out, kBuffersPerThread * threads, kPartPoints * BytesPerPoint(l) + 4096);
    ParallelFor((n + kPartPoints - 1) / kPartPoints, [&](size_t k) {
        TTextOut* part = parts.BufferFor(k);
        if (!part) return;
        std::exception_ptr error;
        try {
            const size_t begin = k * kPartPoints;
            WritePoints(*part, points, l, sigma, begin, std::min(n, begin + kPartPoints));
        } catch (...) {
            error = std::current_exception();
        }
        parts.Done(k, error);
    });
    parts.RethrowFailure();
}

size_t ExpectedBytes(const TKV_GetXY& a, const TTextLayout& l) {
    return static_cast<size_t>(std::max(a.Count(), 0)) * BytesPerPoint(l) + 256;
}

}  // namespace

std::string FormatText(const TKV_GetXY& a, const std::string& extension,
                       const std::vector<double>* sigma) {
    const TTextLayout& l = LayoutOf(extension);
    TTextOut out(ExpectedBytes(a, l));
    Write(out, a, l, sigma);
    return out.Take();
}

void SaveText(const TKV_GetXY& a, const std::string& extension, const std::string& fileName,
              const std::vector<double>* sigma) {
    const TTextLayout& l = LayoutOf(extension);
    SaveFileAtomically(fileName, [&](std::ostream& file) {
        TTextOut out(ExpectedBytes(a, l), &file);
        Write(out, a, l, sigma);
        out.Spill();
    });
}

std::string FormatTXT(const TKV_GetXY& a) {
    return FormatText(a, ".txt");
}
std::string FormatDAT(const TKV_GetXY& a) {
    return FormatText(a, ".dat");
}
std::string FormatTF1(const TKV_GetXY& a) {
    return FormatText(a, ".tf1");
}
std::string FormatTF2(const TKV_GetXY& a) {
    return FormatText(a, ".tf2");
}
std::string FormatTF3(const TKV_GetXY& a) {
    return FormatText(a, ".tf3");
}
std::string FormatTX5(const TKV_GetXY& a) {
    return FormatText(a, ".tx5");
}
std::string FormatFRM(const TKV_GetXY& a) {
    return FormatText(a, ".frm");
}
std::string FormatXY(const TKV_GetXY& a) {
    return FormatText(a, ".xy");
}
std::string FormatXYE(const TKV_GetXY& a) {
    return FormatText(a, ".xye");
}
std::string FormatXYE(const TKV_GetXY& a, const std::vector<double>& sigma) {
    return FormatText(a, ".xye", &sigma);
}
std::string FormatCSV(const TKV_GetXY& a) {
    return FormatText(a, ".csv");
}

void SaveToTXT(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".txt", fileName);
}
void SaveToDAT(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".dat", fileName);
}
void SaveToTF1(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".tf1", fileName);
}
void SaveToTF2(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".tf2", fileName);
}
void SaveToTF3(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".tf3", fileName);
}
void SaveToTX5(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".tx5", fileName);
}
void SaveToFRM(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".frm", fileName);
}
void SaveToXY(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".xy", fileName);
}
void SaveToXYE(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".xye", fileName);
}
void SaveToXYE(const TKV_GetXY& a, const std::vector<double>& sigma, const std::string& fileName) {
    SaveText(a, ".xye", fileName, &sigma);
}
void SaveToCSV(const TKV_GetXY& a, const std::string& fileName) {
    SaveText(a, ".csv", fileName);
}

}  // namespace rp
