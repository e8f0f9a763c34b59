#pragma once
// One pattern of a series fitted from a start model by the decomposition (core/fitting/
// DecomposeFit), and the series table's row of a decomposition's result (also of one fitted
// in its window: a one-row table that fit-series can start from).
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/FitModel.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesResult.h"

namespace rp {

// Fits `start` to the points (already cut to the range) by the options' method; raises
// rp::Error when there is nothing to fit and rp::Cancelled when the sink stops it.
TDecomposeResult FitPattern(const TFitModel& start, const std::vector<double>& x,
                            const std::vector<double>& y, const TSeriesFitOptions& options,
                            const TProgressSink& progress);

// The row of a result: every line's numbers with their errors, the background, the
// statistics; status good, or failed with the verdict as its message.
TSeriesRow PatternRow(const TDecomposeResult& r, const std::string& file, size_t index);

// The names the series gives the shape's parameters after its position and height
// ("width", "width_left", "degree", "mixing"), in their order.
std::vector<std::string> ShapeParamNames(const std::string& shapeKey);

}  // namespace rp
