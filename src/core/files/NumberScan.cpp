#include "core/files/NumberScan.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace rp {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = uint64_t(1) << 53;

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

const char* ScanNumber(const char* p, const char* e, double& out, bool decimalComma) {
    const char* start = p;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint64_t m = 0;  // up to 19 significant digits
    int sig = 0;     // digits in m
    int exp10 = 0;   // the value is m * 10^exp10 (before the exponent part)
    int lead = 0;    // decimal exponent of the leading digit + 1 (for the slow path)
    bool digits = false, truncated = false;
    while (p < e && IsDigit(*p)) {
        digits = true;
        int d = *p++ - '0';
        if (m == 0 && d == 0) continue;
        ++lead;
        if (sig < 19) {
            m = m * 10 + static_cast<uint64_t>(d);
            ++sig;
        } else {
            truncated = true;
            ++exp10;
        }
    }
    if (p < e && (*p == '.' || (decimalComma && *p == ','))) {
        ++p;
        while (p < e && IsDigit(*p)) {
            digits = true;
            int d = *p++ - '0';
            if (m == 0 && d == 0) {
                --exp10;
                if (sig == 0) --lead;
                continue;
            }
            if (sig < 19) {
                m = m * 10 + static_cast<uint64_t>(d);
                ++sig;
                --exp10;
            } else {
                truncated = true;
            }
        }
    }
    if (!digits) return nullptr;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < e && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
        if (p == e || !IsDigit(*p)) return nullptr;
        int x = 0;
        while (p < e && IsDigit(*p)) {
            if (x < 100000) x = x * 10 + (*p - '0');
            ++p;
        }
        exp10 += expNegative ? -x : x;
        lead += expNegative ? -x : x;
    }
    if (m == 0) {
        out = negative ? -0.0 : 0.0;
        return p;
    }
    if (!truncated && m <= kExactMantissa && exp10 >= -22 && exp10 <= 22) {
        // Both operands exact: one correctly rounded operation.
        double v = static_cast<double>(m);
        v = exp10 < 0 ? v / kPow10[-exp10] : v * kPow10[exp10];
        out = negative ? -v : v;
        return p;
    }
    return SlowValue(start, p, lead - 1, negative, out) ? p : nullptr;
}

}  // namespace rp
