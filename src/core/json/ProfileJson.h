#pragma once
// The JSON of a profile read and of a processing step run on it, for rprofile-cli info and the
// step commands (smooth, background, doublet, wavelet) and the Python module's load and steps:
//
//     rp::TJson j = {{"file", path}};
//     j.update(rp::ProfileJson(p));     // format, caption, blocks, columns, measurement, meta
//     rp::TJson step = rp::StepJson(result.Count(), {{"order", 3}, {"levels", 3}}, protocol);
#include <string>
#include <vector>

#include "core/files/ProfileData.h"
#include "core/json/JsonWriter.h"

namespace rp {

// What a file gave: format (the format's id), format_caption, format_text (what the reader
// tells of the file, or null), caption, block (the one read, from 1), points, blocks
// ([{name, points, columns, column_names, meta}]), x_column, x_name, y_column, y_name,
// sigma_column (null when none), measurement ({wavelength, wavelength2, anode, step, date,
// sample}, null where unknown) and meta (the file's metadata by their own names).
TJson ProfileJson(const TLoadedProfile& p);

// A step's run: points (of the result), its settings in the order given (numbers as they are:
// integers stay integers) and protocol_text, its protocol lines.
TJson StepJson(int points, const TJson& settings, const std::vector<std::string>& protocol);

}  // namespace rp
