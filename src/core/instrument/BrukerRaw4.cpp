/*
 * Decodes a Bruker RAW 4 file held in memory into blocks of angles and counts plus text metadata.
 * The reader checks the signature, walks the metadata segments by their stored lengths, then reads
 * ranges one after another until the data ends or something other than a range follows. A single
 * offset carries the position through both loops, so each length must be checked before it moves
 * that offset. The numeric and text reads go through one bounds-checking helper, which turns a
 * truncated file into an error naming it.
 */
#include "core/instrument/BrukerRaw4.h"

#include <cstdint>
#include <cstring>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

// Little-endian reads at checked offsets; any read past the end raises the file's error.
class TBytes {
  public:
    TBytes(std::string_view b, const std::string& name) : FB(b), FName(name) {}
    size_t Size() const { return FB.size(); }
    // Compares by subtraction because `at + n` could wrap for a huge offset. With n = 0 it only
    // checks that `at` is not past the end.
    void Need(size_t at, size_t n) const {
        if (at > FB.size() || n > FB.size() - at)
            throw Error(Tr("Файл \"%1\" (Bruker RAW 4) обрывается на байте %2, а нужны байты до %3",
                           FName, FB.size(), at + n));
    }
    uint32_t U32(size_t at) const {
        Need(at, 4);
        uint32_t v = 0;
        // Builds the value from the highest byte down, so neither host byte order nor alignment
        // matters: bytes 01 02 00 00 give 513. The unsigned cast keeps bytes above 127 from
        // sign-extending.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(FB[at + i]);
        return v;
    }
    double F64(size_t at) const {
        Need(at, 8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(FB[at + i]);
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    float F32(size_t at) const {
        uint32_t v = U32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // A fixed-size text field without its trailing NULs and blanks.
    std::string Text(size_t at, size_t n) const {
        Need(at, n);
        std::string s(FB.substr(at, n));
        size_t nul = s.find('\0');
        if (nul != std::string::npos) s.erase(nul);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
        return s;
    }

  private:
    std::string_view FB;
    // A reference, like the view above it: the name and the bytes must outlive this object.
    const std::string& FName;
};

std::string Num(double v) {
    return FormatGeneral(v, '.');
}

constexpr size_t kFileHeader = 61;
constexpr size_t kRangeHeader = 160;

}  // namespace

bool IsBrukerRaw4(std::string_view head) {
    // A head shorter than seven bytes simply compares unequal.
    return head.substr(0, 7) == "RAW4.00";
}

TProfileFile ReadBrukerRaw4(std::string_view bytes, const std::string& name) {
    if (!IsBrukerRaw4(bytes))
        throw Error(
            Tr("Файл \"%1\" не похож на файл формата Bruker RAW 4: не те первые байты", name));
    TBytes f(bytes, name);
    TProfileFile out;
    out.Meta.emplace_back("format version", "4");
    out.Meta.emplace_back("MEASURE_DATE", f.Text(12, 12));
    out.Meta.emplace_back("MEASURE_TIME", f.Text(24, 10));
    size_t at = kFileHeader;
    // Metadata segments up to the first range (type 0 or 160).
    uint32_t type = f.U32(at);
    while (type != 0 && type != 160) {
        uint32_t len = f.U32(at + 4);
        // The length includes the type and length words themselves. A zero length would leave `at`
        // in place and loop forever.
        if (len < 8) throw Error(Tr("Файл \"%1\" (Bruker RAW 4): сегмент короче 8 байт", name));
        f.Need(at, len);
        // The tag takes bytes 12 to 35 and the value the rest; a length of exactly 36 gives an
        // empty value.
        if (type == 10 && len >= 36) {
            out.Meta.emplace_back(f.Text(at + 12, 24), f.Text(at + 36, len - 36));
        } else if (type == 30 && len >= 120) {
            out.Meta.emplace_back("ALPHA_AVERAGE", Num(f.F64(at + 72)));
            out.Meta.emplace_back("ALPHA1", Num(f.F64(at + 80)));
            out.Meta.emplace_back("ALPHA2", Num(f.F64(at + 88)));
            out.Meta.emplace_back("BETA", Num(f.F64(at + 96)));
            out.Meta.emplace_back("ALPHA_RATIO", Num(f.F64(at + 104)));
            out.Meta.emplace_back("ANODE_MATERIAL", f.Text(at + 116, 4));
        }
        at += len;
        type = f.U32(at);
    }
    // Ranges, until the end of the file.
    while (true) {
        f.Need(at, kRangeHeader);
        TProfileBlock blk;
        std::string scan = f.Text(at + 32, 24);
        double start = f.F64(at + 72), step = f.F64(at + 80);
        uint32_t steps = f.U32(at + 88);
        uint32_t datum = f.U32(at + 136), extra = f.U32(at + 140);
        blk.Name = scan;
        blk.Meta = {{"SCAN_TYPE", scan},
                    {"START_ANGLE", Num(start)},
                    {"STEP_SIZE", Num(step)},
                    {"STEPS", std::to_string(steps)},
                    {"TIME_PER_STEP", Num(f.F32(at + 92))},
                    {"GENERATOR_VOLTAGE", Num(f.F32(at + 100))},
                    {"GENERATOR_CURRENT", Num(f.F32(at + 104))},
                    {"USED_LAMBDA", Num(f.F64(at + 112))}};
        // Also keeps a zero size out of the division below.
        if (datum != 4 && datum != 8)
            throw Error(
                Tr("Файл \"%1\" (Bruker RAW 4): точка в %2 байт, читаются 4 или 8", name, datum));
        size_t data = at + kRangeHeader + extra;
        // Ensures `data` is within the file, so the subtraction below cannot wrap.
        f.Need(data, 0);
        // Checked before the vectors are allocated, so a false count cannot request huge memory.
        // With 100 bytes left and 8-byte points, 12 fit and a count of 13 raises.
        if (const size_t present = (f.Size() - data) / datum; present < steps)
            throw Error(
                Tr("Файл \"%1\" (Bruker RAW 4) обрывается: в диапазоне %2 объявлено "
                   "отсчётов: %3, в файле: %4",
                   name, out.Blocks.size() + 1, steps, present));
        std::vector<double> x(steps), y(steps);
        for (uint32_t i = 0; i < steps; ++i) {
            // Multiplying instead of adding the step repeatedly avoids accumulated rounding: start
            // 10, step 0.02, i = 50 gives 11.
            x[i] = start + step * i;
            y[i] = f.F32(data + static_cast<size_t>(i) * datum);
        }
        blk.Columns = {std::move(x), std::move(y)};
        blk.ColumnNames = {"2θ", "I"};
        out.Blocks.push_back(std::move(blk));
        at = data + static_cast<size_t>(steps) * datum;
        // Fewer than four bytes left cannot hold a type, so they end the file normally.
        if (at + 4 > f.Size()) break;
        type = f.U32(at);
        if (type != 0 && type != 160) break;  // anything else after the last range
    }
    return out;
}

}  // namespace rp
