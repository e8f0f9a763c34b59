#pragma once
// PANalytical XRDML files around xylib's reader, which parses the whole tree recursively,
// takes the first <positions> of a scan as its abscissa and knows only <intensities>:
//   - a file nested deeper than any real one (kMaxXrdmlDepth) is refused before the parser
//     sees it (a file nested tens of thousands deep would overflow the stack);
//   - the 2Theta positions of each scan are put first, so the abscissa is 2θ whatever the
//     order of the axes in the file (Omega often comes before 2Theta);
//   - the <counts> of XRDML 1.0 are read as the intensities.
// After reading, the intensity column is named by its tag and the metadata xylib leaves out
// (wavelengths, the Kα2/Kα1 intensity ratio, anode, sample, time) are added from the file.
#include <string>

#include "core/files/ProfileData.h"

namespace rp {

// Deeper than any XRDML file has (they nest about ten levels).
inline constexpr int kMaxXrdmlDepth = 256;

// The bytes xylib is to read; rp::Error naming the file (`name`) for a file nested too deep.
// `intensityTag` receives the tag of the intensities ("intensities" or "counts").
std::string PrepareXrdml(const std::string& bytes, const std::string& name,
                         std::string& intensityTag);

// What xylib's reading of a prepared file lacks, from the file's own bytes.
void SupplementXrdml(const std::string& bytes, const std::string& intensityTag, TProfileFile& f);

}  // namespace rp
