/*
 * Turns fitted rows into CSV text and an SVG picture. CellSeriesValues fixes the order of the
 * values, and the header, the lines and the stored points all take it from there. CellSeriesSvg
 * then matches those values to its panels by position, so a change of order must be made in both
 * places.
 */
#include "core/series/CellSeriesTable.h"

#include <algorithm>
#include <cmath>

#include "core/crystallography/Lattice.h"
#include "core/series/SeriesPlot.h"

namespace rp {

namespace {

constexpr int kMinColumns = 3;  // a, b, c of an orthorhombic cell side by side

std::string ParamColumn(const TPhase& phase, int j) {
    return phase.Name + "_" + CellParamName(phase.Cell.System, j);
}

}  // namespace

std::vector<TSeriesValue> CellSeriesValues(const TCellSeriesRow& row,
                                           const std::vector<TPhase>& phases) {
    const TCellFitResult& r = row.Result;
    // A result with another number of phases counts as not fitted. The named values are still
    // returned with their defaults, so the number of columns depends on the phases and not on the
    // outcome.
    const bool fitted = r.Phases.size() == phases.size();
    std::vector<TSeriesValue> values;
    for (size_t ph = 0; ph < phases.size(); ++ph)
        for (int j = 0; j < phases[ph].Cell.ParamCount(); ++j) {
            TSeriesValue v{ParamColumn(phases[ph], j)};
            if (fitted && size_t(j) < r.Phases[ph].Params.size()) {
                v.Value = r.Phases[ph].Params[size_t(j)].Value;
                v.Sigma = r.Phases[ph].Params[size_t(j)].Sigma;
            }
            values.push_back(v);
        }
    TSeriesValue zero{"zero_shift"};
    if (fitted) {
        zero.Value = r.ZeroShift;
        zero.Sigma = r.SigmaZeroShift;
    }
    // The zero shift must stay last: the picture takes it with back().
    values.push_back(zero);
    return values;
}

std::string CellSeriesCsvHeader(const std::vector<TPhase>& phases) {
    std::string line = "index,file,status";
    // An empty row yields the names alone, which keeps the header in step with the lines. A phase
    // SiC with the single parameter a gives SiC_a, sigma_SiC_a, zero_shift, sigma_zero_shift
    // between status and wssr.
    for (const TSeriesValue& v : CellSeriesValues({}, phases))
        line += "," + SeriesCsvText(v.Name) + "," + SeriesCsvText("sigma_" + v.Name);
    return line + ",wssr,message\n";
}

std::string CellSeriesCsvLine(const TCellSeriesRow& row, const std::string& file,
                              const std::vector<TPhase>& phases) {
    std::string line = std::to_string(row.Index) + "," + SeriesCsvText(file) + "," +
                       (row.Good ? "good" : "failed");
    for (const TSeriesValue& v : CellSeriesValues(row, phases))
        line += "," + SeriesCsvNumber(v.Value) + "," + SeriesCsvNumber(v.Sigma);
    // Without phase results the statistics describe no fit, so NaN is written in place of their
    // stored number.
    const double wssr = row.Result.Phases.empty() ? std::nan("") : row.Result.Stats.WSSR;
    return line + "," + SeriesCsvNumber(wssr) + "," + SeriesCsvText(row.Message) + "\n";
}

TCellSeriesPoint CellSeriesPointOf(const TCellSeriesRow& row, const std::vector<TPhase>& phases) {
    TCellSeriesPoint p;
    p.Index = row.Index;
    p.Good = row.Good;
    p.ZeroShift = row.Result.ZeroShiftFitted;
    p.Values = CellSeriesValues(row, phases);
    p.Wssr = row.Result.Phases.empty() ? std::nan("") : row.Result.Stats.WSSR;
    return p;
}

std::string CellSeriesSvg(const std::vector<TCellSeriesPoint>& rows,
                          const std::vector<TPhase>& phases, const std::string& title) {
    std::vector<TSeriesPanel> panels;
    int row = 0;
    for (const TPhase& phase : phases) {
        for (int j = 0; j < phase.Cell.ParamCount(); ++j)
            panels.push_back({ParamColumn(phase, j), {}, j, row});
        ++row;
    }
    // Counted before the zero shift and WSSR panels are added, so it covers the cell parameters
    // alone.
    const size_t params = panels.size();
    // One row with a fitted zero shift is enough to give the whole series that panel. With two
    // phases it stands in row 2, column 0 and WSSR moves to column 1; otherwise WSSR takes column
    // 0.
    const bool zeroShift = std::any_of(rows.begin(), rows.end(),
                                       [](const TCellSeriesPoint& p) { return p.ZeroShift; });
    if (zeroShift) panels.push_back({"zero_shift", {}, 0, row});
    panels.push_back({"wssr", {}, zeroShift ? 1 : 0, row});

    std::vector<double> patterns, failed;
    for (const TCellSeriesPoint& p : rows) {
        const double x = static_cast<double>(p.Index);
        patterns.push_back(x);
        if (!p.Good) {
            failed.push_back(x);
            // A failed pattern keeps its place on the axis and its mark but puts no point in a
            // panel.
            continue;
        }
        std::vector<std::pair<double, double>> values;  // (value, sigma) of each panel
        for (size_t i = 0; i < params && i < p.Values.size(); ++i)
            values.emplace_back(p.Values[i].Value, p.Values[i].Sigma);
        if (zeroShift) values.emplace_back(p.Values.back().Value, p.Values.back().Sigma);
        // This list must follow the order in which the panels were made: parameters, zero shift if
        // present, WSSR. WSSR has no sigma, hence the NaN.
        values.emplace_back(p.Wssr, std::nan(""));
        // A value that is not finite is skipped in its own panel, while the pattern's other values
        // are still drawn.
        for (size_t i = 0; i < values.size() && i < panels.size(); ++i)
            if (std::isfinite(values[i].first))
                panels[i].Points.push_back(
                    {x, values[i].first, values[i].second, TPatternStatus::Good});
    }
    return SeriesPanelsSvg(panels, patterns, failed, title, kMinColumns);
}

}  // namespace rp
