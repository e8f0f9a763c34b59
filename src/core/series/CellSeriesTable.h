#pragma once
// The table and the picture of a series fitted by cells (fit-series --phases, CellSeries.h):
// one CSV row per pattern with each phase's cell parameters, the zero shift and WSSR, written
// as the rows come, and the SVG of the parameters against the pattern index, drawn as the
// picture of a decomposition series (SeriesPlot.h).
//
//     rp::TSeriesTableFile table(csv, rp::CellSeriesCsvHeader(phases));
//     ... for each row:  table.Append(rp::CellSeriesCsvLine(row, files[row.Index], phases));
//                        kept.push_back(rp::CellSeriesPointOf(row, phases));
//     rp::SaveFileAtomically(svg, rp::CellSeriesSvg(kept, phases, "scans"));
//
// Columns: index, file, status (good or failed), <phase>_<parameter> ("SiC_a", "Zn_c") with
// sigma_<phase>_<parameter> for each parameter of each phase's system, zero_shift,
// sigma_zero_shift, wssr, message; numbers as in the tables of a decomposition series (every
// digit, an empty cell for an unknown value).
#include <string>
#include <vector>

#include "core/crystallography/CellSeries.h"
#include "core/crystallography/Phases.h"
#include "core/series/SeriesResult.h"

namespace rp {

// A row's cell parameters in column order, then the zero shift; unknown values for a pattern
// that was not fitted.
std::vector<TSeriesValue> CellSeriesValues(const TCellSeriesRow& row,
                                           const std::vector<TPhase>& phases);

std::string CellSeriesCsvHeader(const std::vector<TPhase>& phases);
// The row of pattern `file` with its line end.
std::string CellSeriesCsvLine(const TCellSeriesRow& row, const std::string& file,
                              const std::vector<TPhase>& phases);

// What the picture keeps of a row (not the fit's points and lines).
struct TCellSeriesPoint {
    size_t Index = 0;
    bool Good = false;
    bool ZeroShift = false;            // the fit had a zero shift
    std::vector<TSeriesValue> Values;  // CellSeriesValues
    double Wssr = 0;
};
TCellSeriesPoint CellSeriesPointOf(const TCellSeriesRow& row, const std::vector<TPhase>& phases);

// One row of panels per phase (its cell parameters), then the zero shift (when fitted) and
// WSSR; failed patterns marked red.
std::string CellSeriesSvg(const std::vector<TCellSeriesPoint>& rows,
                          const std::vector<TPhase>& phases, const std::string& title);

}  // namespace rp
