#pragma once
// One pattern of a series fitted from start lines with the decomposition's minimisers, and
// the statistics and standard errors at the end point.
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

// (J^T J)^-1 of an n x p Jacobian (row-major) as a row-major p x p matrix, by a Cholesky
// factorisation of the normal matrix with its columns scaled to unit length; NaN everywhere
// when the matrix is singular (the data do not determine the parameters).
std::vector<double> InverseNormal(const std::vector<double>& J, size_t n, size_t p);

}  // namespace rp
