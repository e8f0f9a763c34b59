#pragma once
// The number syntax of the text profile files, read without the locale and without copies:
// [+|-] digits [mark digits] [(E|e) [+|-] digits], at least one mantissa digit. The mark is a
// point, or also a comma where a reader allows a decimal comma. Values are correctly rounded
// (the same doubles as std::from_chars); a value too small for a double reads as 0, one too
// large is no number.
#include <cstdint>

namespace rp {

// The rest of ScanNumber for the numbers its inline part does not finish (over 19 digits,
// large exponents): std::from_chars over a copy.
const char* ScanNumberSlow(const char* start, const char* digits, const char* mantissaEnd,
                           const char* end, int exponent, bool negative, double& out);

// Reads the number that starts at p (p < e). Returns the position after it, or nullptr when
// no number starts there (or it overflows); `out` is set only on success. The caller checks
// what follows (a separator or the end of the field). Inline: it is the inner loop of every
// text reader.
inline const char* ScanNumber(const char* p, const char* e, double& out,
                              bool decimalComma = false) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t kExactMantissa = uint64_t(1) << 53;
    auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
    const char* start = p;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // All mantissa digits go into m; more than 19 of them take the slow path.
    const char* digits = p;
    uint64_t m = 0;
    while (p < e && digit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
    int count = static_cast<int>(p - digits);
    int fraction = 0;
    if (p < e && (*p == '.' || (decimalComma && *p == ','))) {
        const char* f = ++p;
        while (p < e && digit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
        fraction = static_cast<int>(p - f);
        count += fraction;
    }
    if (count == 0) return nullptr;
    const char* mantissaEnd = p;
    int exponent = 0;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < e && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
        if (p == e || !digit(*p)) return nullptr;
        int x = 0;
        while (p < e && digit(*p)) {
            if (x < 100000) x = x * 10 + (*p - '0');
            ++p;
        }
        exponent = expNegative ? -x : x;
    }
    const int exp10 = exponent - fraction;
    if (count <= 19) {
        if (m == 0) {
            out = negative ? -0.0 : 0.0;
            return p;
        }
        if (m <= kExactMantissa && exp10 >= -22 && exp10 <= 22) {
            // Both operands exact: one correctly rounded operation, as std::from_chars gives.
            double v = static_cast<double>(m);
            v = exp10 < 0 ? v / kPow10[-exp10] : v * kPow10[exp10];
            out = negative ? -v : v;
            return p;
        }
    }
    return ScanNumberSlow(start, digits, mantissaEnd, p, exponent, negative, out);
}

}  // namespace rp
