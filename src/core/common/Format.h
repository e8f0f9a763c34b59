#pragma once
// Number formatting and parsing shared by every window, writer and the command-line tool.
#include <cstddef>
#include <string>
#include <string_view>

namespace rp {

// Round to the nearest integer, halves to even.
double RoundHalfEven(double v);
long long RoundToInt64(double v);

// Fixed-point with exactly `decimals` decimals after rounding to at most `maxSignificant`
// significant digits; an integer part of more than `maxSignificant` digits falls back to the
// general form with `maxSignificant` digits. `sep` is the decimal separator.
std::string FormatFixed(double v, int decimals, int maxSignificant, char sep = ',');

// General format: at most `precision` significant digits, trailing zeros dropped; fixed
// notation for 1e-5 <= |v| with at most `precision` integer digits, else "1,5E-6", "1E20".
std::string FormatGeneral(double v, char sep = ',', int precision = 15);

// The shortest text with a point that reads back to exactly v ("0.1", "43.00012345678901",
// "1e-07", "-0"), for tables other programs and this one read back; "nan", "inf" or "-inf"
// for a value that is not finite.
std::string FormatShortest(double v);
// The same text written at `at`, which has room for kShortestChars bytes; returns its end.
// The writers of long tables put their numbers in place with it.
inline constexpr size_t kShortestChars = 32;
char* PutShortest(char* at, double v);

// Pascal field formats of the text profile files (always with a point).
// Str(v:W:D): rounded to D decimals, right-aligned in W characters (wider when needed).
std::string PascalFixed(double v, int width, int decimals);
// Str(v:W): " 2.500E+0001" for 25 with W = 12; W - 8 significant digits, clamped to 2..18.
std::string PascalExp(double v, int width);
// Integer right-aligned in W characters.
std::string PascalInt(long long v, int width = 0);

// Parses a typed number: accepts `sep` and the point as the decimal separator, optional
// exponent, surrounding blanks. Throws ConvertError("'text' is not a valid floating point
// value") when the text is not a number.
double ParseNumber(std::string_view text, char sep = ',');
bool TryParseNumber(std::string_view text, double& out, char sep = ',');
// Parses a typed integer; throws ConvertError("'text' is not a valid integer value").
long long ParseInteger(std::string_view text);
bool TryParseInteger(std::string_view text, long long& out);

}  // namespace rp
