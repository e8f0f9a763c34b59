#pragma once
// A picture of a series fit as an SVG document: one panel per parameter (position, height,
// FWHM and area of each line, the background coefficients, then R_wp) against the pattern
// index, each value with its error bar. Jumps are drawn as hollow circles; failed patterns
// as red marks under the axis of every panel. The panels of another kind of series (the cells
// of fit-series --phases) are drawn by the same picture (SeriesPanelsSvg).
//
//     rp::SaveFileAtomically("series.svg", rp::SeriesSvg(rows, "scans/*.xy"));
#include <string>
#include <vector>

#include "core/series/SeriesResult.h"

namespace rp {

std::string SeriesSvg(const std::vector<TSeriesRow>& rows, const std::string& title);

// A value of one panel at a pattern's index, with its error bar (none for NaN or 0).
struct TSeriesPoint {
    double Index, Value, Sigma;
    TPatternStatus Status;  // a jump is drawn hollow
};
struct TSeriesPanel {
    std::string Name;
    std::vector<TSeriesPoint> Points;
    int Column = 0, Row = 0;  // its place on the grid of panels
};
// The panels on their grid (at least `minColumns` wide) over the index range of `patterns`
// (every pattern of the series), a red mark at each index of `failed` in every panel.
std::string SeriesPanelsSvg(const std::vector<TSeriesPanel>& panels,
                            const std::vector<double>& patterns, const std::vector<double>& failed,
                            const std::string& title, int minColumns);

// Round tick values covering lo .. hi, about `count` of them (1, 2 or 5 times a power of
// ten apart).
std::vector<double> NiceTicks(double lo, double hi, int count);

}  // namespace rp
