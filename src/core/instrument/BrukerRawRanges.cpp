/*
 * Tells the version of a Bruker RAW file from its first bytes and walks its ranges, throwing an
 * Error when a header or the counts run past the end. CheckBrukerRawRanges picks the walker for
 * the version; files of version 4 or of no known signature pass through it without a check. Each
 * walker keeps a running place in the bytes: TRanges::Header shows that a header is there before
 * U16 and U32 read its fields, and TRanges::Counts steps over the counts to the next range. Sizes
 * are checked, but the counts themselves are not looked at.
 */
#include "core/instrument/BrukerRawRanges.h"

#include <cstdint>
#include <cstdio>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/instrument/XylibFiles.h"

namespace rp {

namespace {

// Does no bounds check of its own, so a Header call must have covered the four bytes first. The
// lowest byte comes first: 30 01 00 00 gives 0x130, that is 304.
uint32_t U32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

uint32_t U16(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The first bytes as the message shows them: printable ones as they are, the others as \xNN,
// with their hexadecimal codes.
std::string Shown(std::string_view head) {
    std::string text, hex;
    // Seven bytes are as many as the longest signature has; substr takes fewer from a shorter
    // file.
    for (unsigned char c : head.substr(0, 7)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        text += buf;
        std::snprintf(buf, sizeof buf, "%s%02X", hex.empty() ? "" : " ", c);
        hex += buf;
    }
    return "«" + text + "» (" + hex + ")";
}

class TRanges {
  public:
    // Keeps a view of the bytes and a reference to the name, so both must outlive this object.
    TRanges(std::string_view b, const std::string& name, int version)
        : FB(b), FName(name), FVersion(version) {}

    // The header of range `index` (from 0) of `length` bytes at `at`.
    void Header(size_t index, size_t at, size_t length) const {
        // Testing `at` first keeps the subtraction from wrapping round. Messages number the ranges
        // from 1, the code from 0.
        if (at > FB.size() || length > FB.size() - at)
            throw Error(Tr("%1 обрывается в заголовке диапазона %2", Start(), index + 1));
    }
    // The counts of range `index` at `at`; returns the place after them.
    size_t Counts(size_t index, size_t at, uint64_t steps) const {
        // Only whole 4-byte counts are present: 10 bytes left make 2. `at` may lie past the end,
        // as version 3 adds a supplementary length that Header has not covered; that leaves none
        // present.
        const uint64_t present = at > FB.size() ? 0 : (FB.size() - at) / 4;
        if (present < steps)
            throw Error(Tr("%1 обрывается: в диапазоне %2 объявлено отсчётов: %3, в файле: %4",
                           Start(), index + 1, steps, present));
        return at + static_cast<size_t>(steps) * 4;
    }

  private:
    std::string Start() const { return Tr("Файл \"%1\" (Bruker RAW, версия %2)", FName, FVersion); }
    std::string_view FB;
    const std::string& FName;
    int FVersion;
};

void CheckVersion1(std::string_view b, const TRanges& r) {
    size_t at = 4;
    // Version 1 has no range count, so the flag in each header decides whether another range
    // follows. Every turn moves on by at least 152 bytes, so a flag that never clears ends in an
    // Error from Header.
    for (size_t index = 0;; ++index) {
        // Ranges after the first may repeat "RAW " before their header.
        if (index > 0 && at + 4 <= b.size() && b.substr(at, 4) == "RAW ") at += 4;
        r.Header(index, at, 152);
        const uint32_t steps = U32(b, at);
        const uint32_t following = U32(b, at + 148);
        at = r.Counts(index, at + 152, steps);
        if (following == 0) return;
    }
}

void CheckVersion2(std::string_view b, const TRanges& r) {
    r.Header(0, 0, 256);
    const uint32_t ranges = U16(b, 4);
    size_t at = 256;
    for (size_t index = 0; index < ranges; ++index) {
        // The header's own length stands in its first four bytes, so these are checked before the
        // whole header can be. A first header of 100 bytes with 500 steps puts the next range at
        // 256 + 100 + 2000 = 2356.
        r.Header(index, at, 4);
        const uint32_t length = U16(b, at), steps = U16(b, at + 2);
        if (length <= 48) return;  // xylib refuses such a header itself
        r.Header(index, at, length);
        at = r.Counts(index, at + length, steps);
    }
}

void CheckVersion3(std::string_view b, const TRanges& r) {
    r.Header(0, 0, 712);
    // Read as signed: a negative range count runs the loop no times instead of billions.
    const auto ranges = static_cast<int32_t>(U32(b, 12));
    size_t at = 712;
    for (int32_t index = 0; index < ranges; ++index) {
        const auto i = static_cast<size_t>(index);
        r.Header(i, at, 304);
        const auto steps = static_cast<int32_t>(U32(b, at + 4));
        const auto extra = static_cast<int32_t>(U32(b, at + 256));
        if (U32(b, at) != 304) return;  // xylib refuses such a header itself
        // Negative values count as 0, since a cast to unsigned would make them huge. With 40 extra
        // bytes and 1000 steps the first range ends at 712 + 304 + 40 + 4000 = 5056.
        at = r.Counts(i, at + 304 + static_cast<size_t>(extra > 0 ? extra : 0),
                      static_cast<uint64_t>(steps > 0 ? steps : 0));
    }
}

}  // namespace

int BrukerRawVersion(std::string_view head) {
    // substr cuts itself to what is there, so a head shorter than a signature just fails to match
    // it.
    if (head.substr(0, 4) == "RAW ") return 1;
    if (head.substr(0, 4) == "RAW2") return 2;
    if (head.substr(0, 7) == "RAW1.01") return 3;
    if (head.substr(0, 7) == "RAW4.00") return 4;
    return 0;
}

void CheckBrukerRawSignature(std::string_view bytes, const std::string& name) {
    if (BrukerRawVersion(bytes) != 0) return;
    throw Error(
        Tr("Файл \"%1\" не похож на файл формата Bruker RAW: первые байты должны быть "
           "«RAW » (версия 1), «RAW2» (2), «RAW1.01» (3) или «RAW4.00» (4), а в файле "
           "%2. %3",
           name, bytes.empty() ? Tr("их нет (файл пуст)") : Shown(bytes), OtherKindAdvice()));
}

void CheckBrukerRawRanges(std::string_view bytes, const std::string& name) {
    const int version = BrukerRawVersion(bytes);
    const TRanges r(bytes, name, version);
    if (version == 1) CheckVersion1(bytes, r);
    if (version == 2) CheckVersion2(bytes, r);
    if (version == 3) CheckVersion3(bytes, r);
}

}  // namespace rp
