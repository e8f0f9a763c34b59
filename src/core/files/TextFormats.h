#pragma once
// Text profile files: writers and readers of .txt, .dat, .tf1, .tf2, .tf3, .tx5, .frm, the
// read-only .drn, and the writers of the exchange formats .xy, .xye and .csv (their readers
// are the column-text reader, files/ColumnText.h). The dispatch by extension is the format
// table's (formats/ProfileFormats.h).
//
// Every writer writes through a temporary file and a rename, so a failed save leaves an
// existing file as it was. The program's own formats: numbers with a point in fixed fields,
// lines ending with CR LF, captions in Windows-1251 (read as UTF-8 or Windows-1251). The
// exchange formats, for other programs: "# " lines first (the caption in UTF-8, "wavelength:
// λ A" when the array knows it, and in .xye where σ comes from), lines ending with LF, a point
// as decimal separator, every number in the shortest text that reads back to exactly it; .csv
// has a row of names "x,y" before the numbers; .xye has a third column σ: the deviations given
// with the points, else √y (1 where y ≤ 1, the σ of the fits' √y weights).
//
// Readers with `append` false clear the array first; points are added with AddXY. A reader
// that meets bad input raises rp::InOutError("Invalid numeric input") (free-format numbers)
// or rp::ConvertError (.drn values); the points read before the error stay in the array.
// A file that cannot be opened, or is not a regular file, raises rp::Error naming the file.
// The readers of files pull the text in pieces (memory in proportion to the points) and
// refuse more than `maxPoints` points.
#include <string>
#include <string_view>
#include <vector>

#include "core/files/ProfileData.h"
#include "core/model/UKV_GetXY.h"

namespace rp {

// Writers (create or overwrite FileName).
void SaveToTXT(const TKV_GetXY& a, const std::string& fileName);  // X 12.5, blank, Y 12.3
void SaveToDAT(const TKV_GetXY& a, const std::string& fileName);  // X 12.5, "; ", Y 12.3
void SaveToTF1(const TKV_GetXY& a, const std::string& fileName);  // header, X 12.6, Y 12.6
void SaveToTF2(const TKV_GetXY& a, const std::string& fileName);  // header, Y 12.6
void SaveToTF3(const TKV_GetXY& a, const std::string& fileName);  // header, X, Y exponential 12
void SaveToTX5(const TKV_GetXY& a, const std::string& fileName);  // "Export", n, X0, step, Y 8.0
// Caption, X0 n step, then Y as integers, ten per line. Raises rp::Error (and writes
// nothing) for an array of fewer than 2 points, whose step cannot be computed.
void SaveToFRM(const TKV_GetXY& a, const std::string& fileName);

// The exchange formats (see above); `sigma` holds one deviation per point (of another length
// it is not used).
void SaveToXY(const TKV_GetXY& a, const std::string& fileName);
void SaveToXYE(const TKV_GetXY& a, const std::string& fileName);
void SaveToXYE(const TKV_GetXY& a, const std::vector<double>& sigma, const std::string& fileName);
void SaveToCSV(const TKV_GetXY& a, const std::string& fileName);

// The bytes the writers above put into the file (for tests, benchmarks and the CLI).
std::string FormatTXT(const TKV_GetXY& a);
std::string FormatDAT(const TKV_GetXY& a);
std::string FormatTF1(const TKV_GetXY& a);
std::string FormatTF2(const TKV_GetXY& a);
std::string FormatTF3(const TKV_GetXY& a);
std::string FormatTX5(const TKV_GetXY& a);
std::string FormatFRM(const TKV_GetXY& a);
std::string FormatXY(const TKV_GetXY& a);
std::string FormatXYE(const TKV_GetXY& a);
std::string FormatXYE(const TKV_GetXY& a, const std::vector<double>& sigma);
std::string FormatCSV(const TKV_GetXY& a);
// Any of them by extension (".txt" … ".csv"; another raises rp::Error), with the points'
// deviations for .xye when given.
std::string FormatText(const TKV_GetXY& a, const std::string& extension,
                       const std::vector<double>* sigma = nullptr);
void SaveText(const TKV_GetXY& a, const std::string& extension, const std::string& fileName,
              const std::vector<double>* sigma = nullptr);

// Readers. LoadFromTF1: line 1 is the caption, then X Y pairs in free format.
void LoadFromTF1(TKV_GetXY& a, const std::string& fileName, bool append = false,
                 size_t maxPoints = kDefaultMaxPoints);
// Plain two-column text and any other column text (files/ColumnText.h): a first line of
// numbers is data; the caption is then the file name without folder and extension. Reads the
// whole file before it touches the array, so bad input leaves the array as it was.
void LoadFromTXT(TKV_GetXY& a, const std::string& fileName, bool append = false);
void LoadFromTX5(TKV_GetXY& a, const std::string& fileName, bool append = false,
                 size_t maxPoints = kDefaultMaxPoints);
void LoadFromFRM(TKV_GetXY& a, const std::string& fileName, bool append = false,
                 size_t maxPoints = kDefaultMaxPoints);
void LoadFromDRN(TKV_GetXY& a, const std::string& fileName, bool append = false,
                 size_t maxPoints = kDefaultMaxPoints);
// .da3 files are read by LoadFromDA3 of files/max2data.h (the binary file classes);
// LoadFromS2D reads an .s2d file (or any other binary kind) through the same classes.
void LoadFromS2D(TKV_GetXY& a, const std::string& fileName, bool append = false);

// The same readers over bytes already in memory (`fileName` only names the source in the
// caption rule of LoadFromTXT).
void ReadTF1(TKV_GetXY& a, std::string_view bytes, bool append = false);
void ReadTXT(TKV_GetXY& a, std::string_view bytes, const std::string& fileName,
             bool append = false);
void ReadTX5(TKV_GetXY& a, std::string_view bytes, bool append = false);
void ReadFRM(TKV_GetXY& a, std::string_view bytes, bool append = false);
void ReadDRN(TKV_GetXY& a, std::string_view bytes, bool append = false);

}  // namespace rp
