#pragma once
// The numbers of fits in JSON, the same for every fitting command (decompose, fit-single,
// fit-cell, divide, fit-series) and the Python module: the statistics of a fit, each line's
// parameters with their standard errors, a series fit's rows.
//
//     rp::TJson j;
//     rp::AddStatistics(j, r.Stats);     // method (its name: "lm", "hj", …), wssr, …
//     j["lines"].push_back(rp::LineJson(r.Lines[0]));
#include "core/fitting/FitResult.h"
#include "core/json/JsonWriter.h"
#include "core/series/SeriesResult.h"

namespace rp {

// method (its name: hj, nm, powell, lm, kvorn), evaluations, iterations, converged,
// stop_text, mended, points, parameters, wssr, chi2_red, rp, rwp (R_p and R_wp as fractions).
void AddStatistics(TJson& j, const TFitStatistics& s);
// A line's centre, height, FWHM and area with their errors (position, height, fwhm, area,
// sigma_position, …), then the shape's own parameters beyond position and height by their
// names in lower case (width, or width_left and width_right; degree; mixing) each with its
// sigma_, and at_bound: the names of the parameters that ended on a bound of their domain.
TJson LineJson(const TLineResult& l);
// One row of a series fit: index, file, status (good, jump, failed), status_text (why, or
// null), run_in, lines (position, height, fwhm, area, the shape's parameters, each with its
// sigma_), background, sigma_background, wssr, chi2_red, rp, rwp, points, evaluations.
TJson SeriesRowJson(const TSeriesRow& r);

}  // namespace rp
