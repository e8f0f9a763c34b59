#pragma once
// 8-bit texts of the profile files: written in Windows-1251, read as UTF-8 when the bytes
// are valid UTF-8 with non-ASCII characters, else as Windows-1251.
#include <string>
#include <string_view>

namespace rp {

std::string Utf8ToCp1251(std::string_view utf8);  // characters outside the code page become '?'
std::string Cp1251ToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// The bytes as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD (for JSON
// and other outputs that must be UTF-8 whatever a file name holds).
std::string ValidUtf8(std::string_view bytes);
std::string DecodeText8(std::string_view bytes);  // UTF-8 if valid, else Windows-1251
// The ASCII letters in lower case and every other byte as it is, whatever the process's
// locale (a UTF-8 text stays intact): keys, field names and extensions compared without case.
std::string AsciiLower(std::string_view s);

// The encoding a text file was read in, so that it is written back the same way.
enum class TText8Encoding { Utf8, Cp1251 };
// What DecodeText8 takes the bytes for (a text of ASCII only counts as UTF-8).
TText8Encoding Text8EncodingOf(std::string_view bytes);
// Whether every character of a UTF-8 text has a place in Windows-1251.
bool FitsCp1251(std::string_view utf8);
// The bytes of a UTF-8 text in `encoding`: Windows-1251 while every character has a place
// there, otherwise UTF-8, and `encoding` then becomes Utf8.
std::string EncodeText8(std::string_view utf8, TText8Encoding& encoding);

}  // namespace rp
