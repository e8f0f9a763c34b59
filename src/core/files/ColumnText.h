#pragma once
// Any column text: the two-column .txt and .dat of this program and the .xy, .csv, .dat, .txt
// files other programs write.
//
//  - Fields are separated by blanks and tabs, by semicolons or by commas. The first data line
//    decides: a semicolon in it makes a semicolon file; a comma makes a comma file when its
//    fields read as numbers with a decimal point, otherwise blanks separate and commas are
//    decimal marks. Wherever the field separator is not a comma, a decimal comma is read.
//  - Empty lines and comment lines (first character "#", "!" or ";") are skipped anywhere;
//    above the data, "# wavelength: 1.5406 A" (as the .xy, .xye and .csv writers put it) gives
//    the file's "wavelength" in the metadata.
//  - Lines before the first data line that are not numbers (headers of words) are skipped;
//    the first of them is the caption (read as UTF-8 or Windows-1251). Without one the
//    caption is the file name without folder and extension.
//  - Data lines give one point each: X and Y from the chosen columns (by default the first
//    two; the point's index as X in a file of one column) and, when chosen, a column of
//    standard deviations.
//  - After the data have begun, a line whose chosen fields are not numbers raises
//    InOutError("Invalid numeric input: файл \"F\", строка N, текст \"T\""); a missing
//    chosen column raises the same text naming the column.
//  - More than `MaxPoints` points, or a line longer than `MaxLineBytes`, is refused with a
//    message naming the file: the reader keeps the chosen columns only, so its memory is in
//    proportion to the points.
//
// The points come in file order (OrderByX puts them in the array's order).
#include <string>
#include <string_view>

#include "core/files/ProfileData.h"

namespace rp {

class TTextChunks;

TLoadedProfile ReadColumnText(TTextChunks& text, const std::string& fileName,
                              const TLoadOptions& options = {});
// The same over a file (regular files only) and over bytes in memory.
TLoadedProfile LoadColumnText(const std::string& path, const TLoadOptions& options = {});
TLoadedProfile ReadColumnTextBytes(std::string_view bytes, const std::string& fileName,
                                   const TLoadOptions& options = {});

// The message of every parse error of the text readers: "Invalid numeric input: файл \"F\",
// строка N, текст \"T\"" (without the file when it has no name, without the text when none
// is given).
std::string InvalidNumericInputAt(const std::string& fileName, size_t line);
std::string InvalidNumericInputAt(const std::string& fileName, size_t line, std::string_view text);

}  // namespace rp
