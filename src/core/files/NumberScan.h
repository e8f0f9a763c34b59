#pragma once
// The number syntax of the text profile files, read without the locale and without copies:
// [+|-] digits [mark digits] [(E|e) [+|-] digits], at least one mantissa digit. The mark is a
// point, or also a comma where a reader allows a decimal comma. Values are correctly rounded
// (the same doubles as std::from_chars); a value too small for a double reads as 0, one too
// large is no number.
namespace rp {

// Reads the number that starts at p (p < e). Returns the position after it, or nullptr when
// no number starts there (or it overflows); `out` is set only on success. The caller checks
// what follows (a separator or the end of the field).
const char* ScanNumber(const char* p, const char* e, double& out, bool decimalComma = false);

}  // namespace rp
