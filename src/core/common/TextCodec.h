#pragma once
// 8-bit texts of the profile files: written in Windows-1251, read as UTF-8 when the bytes
// are valid UTF-8 with non-ASCII characters, else as Windows-1251.
#include <string>
#include <string_view>

namespace rp {

std::string Utf8ToCp1251(std::string_view utf8);  // characters outside the code page become '?'
std::string Cp1251ToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
std::string DecodeText8(std::string_view bytes);  // UTF-8 if valid, else Windows-1251

}  // namespace rp
