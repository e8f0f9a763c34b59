#pragma once
// The files of a series: the readable profile files of a folder in the natural order of
// their names (scan_2 before scan_10), and the reading of one pattern.
//
//     std::vector<std::string> files = rp::SeriesFilesInFolder("/data/operando");
//     rp::TKV_GetXYBuffer xy;  rp::LoadSeriesPattern(xy, files[0]);
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

// True when a comes before b with runs of digits compared as numbers ("p9" < "p10"); ties
// of equal numbers fall back to the plain comparison.
bool NaturalLess(const std::string& a, const std::string& b);

// The regular files of `folder` (not its subfolders) that have a profile reader, sorted
// naturally by name; rp::Error when the folder cannot be read.
std::vector<std::string> SeriesFilesInFolder(const std::string& folder);

// Reads a pattern by its extension; rp::Error naming the file for an extension without a
// reader or a file without points.
void LoadSeriesPattern(TKV_GetXY& xy, const std::string& file);

}  // namespace rp
