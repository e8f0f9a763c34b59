#pragma once
// A picture of a series fit as an SVG document: one panel per parameter (position, height,
// FWHM and area of each line, the background coefficients, then R_wp) against the pattern
// index, each value with its error bar. Jumps are drawn as hollow circles; failed patterns
// as red marks under the axis of every panel.
//
//     rp::SaveFileAtomically("series.svg", rp::SeriesSvg(rows, "scans/*.xy"));
#include <string>
#include <vector>

#include "core/series/SeriesResult.h"

namespace rp {

std::string SeriesSvg(const std::vector<TSeriesRow>& rows, const std::string& title);

// Round tick values covering lo .. hi, about `count` of them (1, 2 or 5 times a power of
// ten apart).
std::vector<double> NiceTicks(double lo, double hi, int count);

}  // namespace rp
