/*
 * Turns doubles and integers into text and back. FormatGeneral, FormatFixed and PascalExp let
 * snprintf round to a number of significant digits, keep the result as a Decimal and then place
 * sign, zeros and separator by hand. FormatFixed hands values too large for its digit limit to
 * FormatGeneral. The parsers trim blanks and then require std::from_chars to consume the whole
 * remaining text; the Try forms report failure by their result, the others throw.
 */
#include "core/common/Format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/common/Error.h"

namespace rp {

// Halves go to even under the default rounding mode, which std::nearbyint follows: 2.5 gives 2 and
// 3.5 gives 4.
double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

// The rounded value must fit long long, as the cast is undefined for NaN, infinities and larger
// values.
long long RoundToInt64(double v) {
    return static_cast<long long>(std::nearbyint(v));
}

namespace {

// Decimal digits of |v| rounded to `count` significant digits: v ~ 0.d1d2..dk * 10^(exp10).
struct Decimal {
    std::string digits;  // without leading zeros, count digits
    // 25 to four digits is "2500" with pointPos 2; 0.005 is "5000" with pointPos -2, two zeros
    // standing between the point and the first digit.
    int pointPos = 0;    // position of the decimal point counted from the first digit
    bool negative = false;
};

// Needs count of at least 1. The exponent is read after rounding, so a carry is already in it:
// 9.96 to two digits prints as "1.0e+01" and gives "10" with pointPos 2.
Decimal ToDecimal(double v, int count) {
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
    // buf looks like "d.ddde+XX" or "de+XX" when count == 1.
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    int exp10 = std::atoi(p + 1);
    d.pointPos = exp10 + 1;
    return d;
}

// Reads the exponent off the value printed to 17 significant digits: 123 gives 2 and 0.06 gives
// -2.
int Exponent10(double av) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.16e", av);
    const char* e = buf;
    while (*e && *e != 'e') ++e;
    return std::atoi(e + 1);
}

std::string SpecialText(double v) {
    // NaN has to be tested first: it compares false with 0 and would come out as "INF".
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string TrimZeros(std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

}  // namespace

// Writes no terminating zero. The shortest form of a double takes at most 24 characters, so it
// fits in kShortestChars.
char* PutShortest(char* at, double v) {
    return std::to_chars(at, at + kShortestChars, v).ptr;
}

std::string FormatShortest(double v) {
    char buf[kShortestChars];
    return std::string(buf, PutShortest(buf, v));
}

std::string FormatGeneral(double v, char sep, int precision) {
    if (!std::isfinite(v)) return SpecialText(v);
    // Catches -0 as well, which loses its sign here.
    if (v == 0) return "0";
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    Decimal d = ToDecimal(v, precision);
    std::string digits = TrimZeros(d.digits);
    std::string out = d.negative ? "-" : "";
    double av = std::fabs(v);
    // pointPos includes the rounding: 999.96 to three digits becomes 1000, has four integer digits
    // and is written "1E3".
    bool fixed = av >= 0.00001 && d.pointPos <= precision;
    if (fixed) {
        if (d.pointPos <= 0) {
            out += "0";
            out += sep;
            // 0.00123 has digits "123" and pointPos -2, so two zeros go in and the text is
            // "0,00123".
            out.append(-d.pointPos, '0');
            out += digits;
        } else if (static_cast<int>(digits.size()) <= d.pointPos) {
            out += digits;
            // Puts back integer zeros that TrimZeros took: 1500 has digits "15" and pointPos 4.
            out.append(d.pointPos - digits.size(), '0');
        } else {
            out += digits.substr(0, d.pointPos);
            out += sep;
            out += digits.substr(d.pointPos);
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += sep;
        out += digits.substr(1);
    }
    out += "E";
    out += std::to_string(d.pointPos - 1);
    return out;
}

std::string FormatFixed(double v, int decimals, int maxSignificant, char sep) {
    if (!std::isfinite(v)) return SpecialText(v);
    if (decimals < 0) decimals = 0;
    if (maxSignificant < 1) maxSignificant = 1;
    if (maxSignificant > 18) maxSignificant = 18;
    double av = std::fabs(v);
    std::string digits;
    int pointPos = 0;
    bool negative = false;
    if (av != 0) {
        int exp10 = Exponent10(av);
        if (exp10 + 1 > maxSignificant) return FormatGeneral(v, sep, maxSignificant);
        // Significant digits allowed by the decimals, capped by the significant-digit limit.
        int count = std::min(maxSignificant, exp10 + 1 + decimals);
        // 123.456 with three decimals and a limit of four digits gets count 4 and digits "1235". A
        // count of 0 means that the first digit lies one place beyond the last decimal.
        if (count >= 1) {
            Decimal d = ToDecimal(v, count);
            // Rounding can add an integer digit: 999.96 under a limit of three becomes 1000 and no
            // longer fits.
            if (d.pointPos > maxSignificant) return FormatGeneral(v, sep, maxSignificant);
            digits = d.digits;
            pointPos = d.pointPos;
            negative = d.negative;
        } else if (count == 0 && av >= 0.5 * std::pow(10.0, -decimals)) {
            // Rounds up to one unit of the last decimal.
            digits = "1";
            // 0.06 with one decimal passes the threshold of 0.05 and gives "1" with pointPos 0, so
            // "0,1". 0.04 leaves digits empty and prints as "0,0".
            pointPos = 1 - decimals;
            negative = std::signbit(v);
        }
    }
    // Integer part and fraction from the digit string.
    std::string intPart, frac;
    if (pointPos <= 0) {
        intPart = "0";
        frac.assign(std::min(-pointPos, decimals), '0');
        frac += digits;
    } else {
        intPart = digits.substr(0, std::min<size_t>(pointPos, digits.size()));
        // A carry can leave fewer digits than integer places: 9.6 without decimals gives "1" with
        // pointPos 2 and needs a zero to become "10".
        if (static_cast<int>(intPart.size()) < pointPos)
            intPart.append(pointPos - intPart.size(), '0');
        if (static_cast<int>(digits.size()) > pointPos) frac = digits.substr(pointPos);
    }
    if (static_cast<int>(frac.size()) > decimals) frac.resize(decimals);
    // Fills the places that the significant-digit limit left open: 123.456 cut to "1235" ends as
    // "123,500".
    frac.append(decimals - frac.size(), '0');
    bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                   frac.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !allZero) ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += sep;
        out += frac;
    }
    return out;
}

std::string PascalFixed(double v, int width, int decimals) {
    if (!std::isfinite(v)) {
        std::string s = SpecialText(v);
        return s.size() < static_cast<size_t>(width) ? std::string(width - s.size(), ' ') + s : s;
    }
    if (decimals < 0) decimals = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A small negative value such as -0.001 with two decimals prints as "-0.00"; the sign is
    // dropped.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string PascalExp(double v, int width) {
    // The sign place, the point and the exponent "E+0001" take the other 8 characters. A finite
    // value therefore fills sig + 8 characters, from 10 to 26, with no further padding.
    int sig = width - 8;
    if (sig < 2) sig = 2;
    if (sig > 18) sig = 18;
    if (!std::isfinite(v)) {
        std::string s = SpecialText(v);
        return s.size() < static_cast<size_t>(width) ? std::string(width - s.size(), ' ') + s : s;
    }
    std::string out = std::signbit(v) && v != 0 ? "-" : " ";
    if (v == 0) {
        out += "0.";
        out.append(sig - 1, '0');
        out += "E+0000";
        return out;
    }
    Decimal d = ToDecimal(v, sig);
    int exp10 = d.pointPos - 1;
    out += d.digits.substr(0, 1);
    out += '.';
    out += d.digits.substr(1);
    out += 'E';
    out += exp10 < 0 ? '-' : '+';
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", std::abs(exp10));
    out += buf;
    return out;
}

std::string PascalInt(long long v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

namespace {

// Line breaks are removed at the end but not at the start. The result points into the caller's
// text.
std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

}  // namespace

bool TryParseNumber(std::string_view text, double& out, char sep) {
    std::string_view t = Trim(text);
    if (t.empty()) return false;
    std::string s(t);
    // from_chars knows the point alone, so the separator is replaced in a copy. "1,2.3" becomes
    // "1.2.3", where parsing stops early and the text is refused.
    for (char& c : s)
        if (c == sep) c = '.';
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars does not accept a leading plus.
    if (*b == '+') ++b;
    if (b == e) return false;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0, overflow is not a number of the program.
        double probe = std::strtod(std::string(b, e).c_str(), nullptr);
        if (std::isinf(probe)) return false;
        out = probe;
        return r.ptr == e;
    }
    if (r.ec != std::errc() || r.ptr != e) return false;
    // from_chars also reads "inf" and "nan", which are refused here.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

double ParseNumber(std::string_view text, char sep) {
    double v = 0;
    if (!TryParseNumber(text, v, sep))
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

bool TryParseInteger(std::string_view text, long long& out) {
    std::string_view t = Trim(text);
    if (t.empty()) return false;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    // After trailing text, as in "12x", out already holds 12 although the result is false, so
    // callers must go by the result. Overflow is refused too.
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

long long ParseInteger(std::string_view text) {
    long long v = 0;
    if (!TryParseInteger(text, v))
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

}  // namespace rp
