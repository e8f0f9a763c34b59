#pragma once
// A series of patterns fitted by the cells of their phases: the lattice parameters against the
// pattern index (thermal expansion, the cycles of an operando cell). Each pattern is fitted by
// FitCell (CellFit.h) in order, started from the cells of the last pattern that fitted; a
// pattern that cannot be read, or whose fit fails or is refused by the verdict, is marked
// failed and the next starts from the last good cells.
//
//     rp::FitCellSeries(files.size(), phases, options,
//         [&](size_t k, std::vector<double>& x, std::vector<double>& y,
//             std::vector<double>& sigma) { ... read files[k] ... },
//         [&](const rp::TCellSeriesRow& row) { ... row.Index, row.Good, row.Result ... });
#include <functional>
#include <string>
#include <vector>

#include "core/crystallography/CellFit.h"

namespace rp {

struct TCellSeriesRow {
    size_t Index = 0;       // the pattern's place in the series, from 0
    bool Good = false;      // fitted, and the fit stands
    std::string Message;    // why it failed
    TCellFitResult Result;  // the fit (also of a pattern the verdict refused)
};

// Reads pattern k: its points and, for the weight wtColumn, their deviations. rp::Error
// when it cannot.
using TCellSeriesLoad = std::function<void(size_t k, std::vector<double>& x, std::vector<double>& y,
                                           std::vector<double>& sigma)>;

// Fits the `count` patterns in order and gives each row to onRow as it is done. rp::Cancelled
// when the progress sink stops it (it sees the patterns done over the count).
void FitCellSeries(size_t count, std::vector<TPhase> phases, const TCellFitOptions& options,
                   const TCellSeriesLoad& load,
                   const std::function<void(const TCellSeriesRow&)>& onRow,
                   const TProgressSink& progress = {});

}  // namespace rp
