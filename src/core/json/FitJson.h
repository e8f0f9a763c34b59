#pragma once
// The numbers of fits in JSON, the same for every fitting command (decompose, fit-single,
// fit-cell, divide, fit-series) and the Python module: the statistics of a fit, each line's
// parameters with their standard errors, a series fit's rows, and the whole objects of
// fit-single, decompose and fit-cell (the command puts its file first).
//
//     rp::TJson j;
//     rp::AddStatistics(j, r.Stats);     // method (its name: "lm", "hj", …), wssr, …
//     j["lines"].push_back(rp::LineJson(r.Lines[0]));
//     rp::TJson d = {{"file", path}};
//     d.update(rp::DecomposeJson(run, shape, "linear", protocol));
#include <string>
#include <vector>

#include "core/crystallography/CellFit.h"
#include "core/crystallography/Phases.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SingleMaxFit.h"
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

// fit-single: anode, lambda, points, method (its name), estimators (standard, parabola and
// centroid as the table's rows 1-3: estimator, caption, ok, position, spacing, intensity,
// half_width), fits (those that ran: shape, caption, status, status_text, the line, spacing,
// half_width, asymmetry, the statistics) and memo_text.
TJson SingleMaxJson(const TSingleMaxMeasure& m, const std::string& anode, double lambda, int points,
                    const std::string& method);
// decompose: shape (of `shapeKey`), caption (the method's memo line), status, status_text,
// target, the statistics, background_kind, lines ([{line, shape, <line>}], line from 1),
// background, sigma_background, and with `protocol` the evaluations as [{step, target}].
TJson DecomposeJson(const TDecomposeRun& run, const std::string& shapeKey,
                    const std::string& backgroundKind, bool protocol);
// fit-cell: shape, status, status_text, lambda, the statistics, phases ([{name, system, the
// cell's parameters and their sigma_}]), zero_shift, sigma_zero_shift, lines ([{phase, hkl, d,
// shares_with, <line>}]), background, sigma_background.
TJson CellFitJson(const TCellFitResult& r, const std::vector<TPhase>& phases,
                  const std::string& shapeKey, double lambda);

}  // namespace rp
