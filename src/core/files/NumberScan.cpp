#include "core/files/NumberScan.h"

#include <charconv>
#include <string>
#include <system_error>

namespace rp {

namespace {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The slow path: std::from_chars over a copy with a point as the mark. `magnitude` is the
// decimal exponent of the leading digit, to tell underflow (0) from overflow (no number).
bool SlowValue(const char* b, const char* e, int magnitude, bool negative, double& out) {
    std::string text;
    text.reserve(static_cast<size_t>(e - b));
    for (const char* q = b; q < e; ++q) {
        if (*q == '+' && q == b) continue;  // from_chars takes no '+'
        text += *q == ',' ? '.' : *q;
    }
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        if (magnitude >= 0) return false;
        out = negative ? -0.0 : 0.0;
        return true;
    }
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

}  // namespace

namespace {

// Decimal exponent of the leading digit of the mantissa in [b, e) (digits, one mark, digits),
// plus `exp10` of an exponent part; for telling underflow from overflow on the slow path.
int Magnitude(const char* b, const char* e, int exp10) {
    int position = 0;  // digits before the mark
    const char* mark = e;
    for (const char* q = b; q < e; ++q)
        if (!IsDigit(*q)) {
            mark = q;
            break;
        }
    position = static_cast<int>(mark - b);
    for (const char* q = b; q < e; ++q) {
        if (q == mark) continue;
        if (*q != '0')
            return (q < mark ? position - static_cast<int>(q - b) - 1
                             : -static_cast<int>(q - mark)) +
                   exp10;
    }
    return exp10;
}

}  // namespace

const char* ScanNumberSlow(const char* start, const char* digits, const char* mantissaEnd,
                           const char* end, int exponent, bool negative, double& out) {
    const int magnitude = Magnitude(digits, mantissaEnd, exponent);
    return SlowValue(start, end, magnitude, negative, out) ? end : nullptr;
}

}  // namespace rp
