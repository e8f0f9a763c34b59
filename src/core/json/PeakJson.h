#pragma once
// The JSON of the peak estimators and of the peak search, for rprofile-cli peak-estimate and
// find-peaks (their --json and --csv) and the Python module's peak_estimate and find_peaks:
//
//     rp::TJson j = {{"file", path}};
//     j.update(rp::PeakEstimatesJson(rp::EstimatePeak(xy), xy.Count(), std::nullopt));
#include <optional>

#include "core/json/JsonWriter.h"
#include "core/peaks/PeakSearch.h"
#include "core/peaks/UKV_CalcMax.h"

namespace rp {

// An estimator's numbers: estimator (its key), caption, ok, error_code, x_max, y_max,
// max_index, half_width, par_a, par_b, par_c; null where it failed or gives no width.
TJson PeakEstimateJson(const char* key, const TPeakEstimate& e);
// points, y_frame (the fraction of the ordinate window, or null) and estimators: standard,
// centroid and parabola in that order.
TJson PeakEstimatesJson(const TPeakEstimates& found, int points, std::optional<double> yFrame);

// points, step, noise, typical_fwhm, scale, min_snr and peaks ([{position, height, fwhm, snr}]).
TJson PeakSearchJson(const TPeakSearchResult& r, const TPeakSearchOptions& o);

}  // namespace rp
