#include "core/files/TextScan.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/common/Error.h"

namespace rp {

const char* const kInvalidNumericInput = "Invalid numeric input";

namespace {

// Blanks, tabs, line breaks and the other control characters separate numbers.
inline bool IsSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowInvalid() {
    throw InOutError(kInvalidNumericInput);
}

}  // namespace

bool ParseTextNumber(std::string_view run, double& out) {
    const char* b = run.data();
    const char* e = b + run.size();
    const char* p = b;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    int digits = 0;
    while (p < e && IsDigit(*p)) ++p, ++digits;
    if (p < e && *p == '.') {
        ++p;
        while (p < e && IsDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < e && (*p == '+' || *p == '-')) ++p;
        const char* ed = p;
        while (p < e && IsDigit(*p)) ++p;
        if (p == ed) return false;
    }
    if (p != e) return false;
    // from_chars takes no '+'; its syntax equals the one checked above.
    const char* start = (*b == '+') ? b + 1 : b;
    double v = 0;
    auto r = std::from_chars(start, e, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell underflow (reads as 0) from overflow (not a number of the files).
        std::string s(start, e);
        double probe = std::strtod(s.c_str(), nullptr);
        if (std::isinf(probe)) return false;
        out = probe;
        return true;
    }
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

bool ParseTextInteger(std::string_view run, long long& out) {
    const char* b = run.data();
    const char* e = b + run.size();
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

TextScanner::TextScanner(std::string_view text) : p_(text.data()), e_(text.data() + text.size()) {
    // A UTF-8 byte-order mark is no part of the first line.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        p_ += 3;
}

bool TextScanner::AtEndIgnoringBlanks() {
    while (p_ < e_ && IsSeparator(*p_)) ++p_;
    return p_ == e_;
}

std::string_view TextScanner::NextRun() {
    while (p_ < e_ && IsSeparator(*p_)) ++p_;
    const char* b = p_;
    while (p_ < e_ && !IsSeparator(*p_)) ++p_;
    return std::string_view(b, static_cast<size_t>(p_ - b));
}

double TextScanner::ReadReal(bool* atEnd) {
    while (p_ < e_ && IsSeparator(*p_)) ++p_;
    if (atEnd) *atEnd = p_ == e_;
    if (p_ == e_) return 0;
    // Fast path: a plain number that from_chars takes whole (from_chars takes no "+", and its
    // "inf" and "nan" are no numbers of the files).
    char c = *p_;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        double v = 0;
        auto r = std::from_chars(p_, e_, v, std::chars_format::general);
        if (r.ec == std::errc() && (r.ptr == e_ || IsSeparator(*r.ptr)) && std::isfinite(v)) {
            p_ = r.ptr;
            return v;
        }
    }
    // Anything else (a "+", underflow, a bad run) through the full check.
    std::string_view run = NextRun();
    double v = 0;
    if (!ParseTextNumber(run, v)) ThrowInvalid();
    return v;
}

long long TextScanner::ReadInteger(bool* atEnd) {
    std::string_view run = NextRun();
    if (atEnd) *atEnd = run.empty();
    if (run.empty()) return 0;
    long long v = 0;
    if (!ParseTextInteger(run, v)) ThrowInvalid();
    return v;
}

double TextScanner::ReadRequiredReal() {
    bool end = false;
    double v = ReadReal(&end);
    if (end) ThrowInvalid();
    return v;
}

long long TextScanner::ReadRequiredInteger() {
    bool end = false;
    long long v = ReadInteger(&end);
    if (end) ThrowInvalid();
    return v;
}

std::string_view TextScanner::ReadLine() {
    const char* b = p_;
    while (p_ < e_ && *p_ != '\r' && *p_ != '\n') ++p_;
    std::string_view line(b, static_cast<size_t>(p_ - b));
    if (p_ < e_ && *p_ == '\r') ++p_;
    if (p_ < e_ && *p_ == '\n') ++p_;
    return line;
}

}  // namespace rp
