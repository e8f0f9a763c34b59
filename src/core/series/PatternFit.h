#pragma once
// One pattern of a series fitted from start lines by the decomposition (core/fitting/
// DecomposeFit), with the statistics and standard errors of its end point.
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesResult.h"

namespace rp {

struct TPatternFit {
    std::vector<TSeriesLine> Lines;
    std::vector<double> Background, SigmaBackground;
    double Wssr = 0, Chi2Red = 0, Rp = 0, Rwp = 0;
    int Points = 0, Evaluations = 0;
};

// Fits the lines of `start` to the points (already cut to the range); raises rp::Error when
// there is nothing to fit and rp::Cancelled when the sink stops it.
TPatternFit FitPattern(const TSeriesStart& start, const std::vector<double>& x,
                       const std::vector<double>& y, const TSeriesFitOptions& options,
                       const TProgressSink& progress);

// The names the series gives the shape's parameters after its position and height
// ("width", "width_left", "degree", "mixing"), in their order.
std::vector<std::string> ShapeParamNames(const std::string& shapeKey);

}  // namespace rp
