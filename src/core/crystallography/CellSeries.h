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
//
// The chain itself (TCellSeriesChain) carries the cells from pattern to pattern, for a series
// fitted in parts side by side (core/series/CellSeriesParts.h).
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

// The state of a series from pattern to pattern: the phases with the cells of the last pattern
// that fitted.
class TCellSeriesChain {
  public:
    TCellSeriesChain(std::vector<TPhase> phases, TCellFitOptions options);

    // Reads and fits pattern k from the current cells; a good fit's cells become the next
    // start. A pattern that cannot be read is a failed row; rp::Cancelled when the progress
    // sink stops the fit (nothing changes).
    TCellSeriesRow Fit(size_t k, const TCellSeriesLoad& load, const TProgressSink& progress = {});
    // Goes on where the fits of `rows` (in fitting order) left a chain: from the cells of the
    // last good row (the current cells stay when none is good).
    void ContinueAfter(const std::vector<TCellSeriesRow>& rows);
    // Whether the rows from `from` on hold the state ContinueAfter takes (a good row).
    static bool StateWithin(const std::vector<TCellSeriesRow>& rows, size_t from);

    const std::vector<TPhase>& Phases() const { return FPhases; }

  private:
    void TakeCells(const TCellFitResult& r);

    std::vector<TPhase> FPhases;
    TCellFitOptions FOptions;
};

// Fits the `count` patterns in order and gives each row to onRow as it is done. rp::Cancelled
// when the progress sink stops it (it sees the patterns done over the count).
void FitCellSeries(size_t count, std::vector<TPhase> phases, const TCellFitOptions& options,
                   const TCellSeriesLoad& load,
                   const std::function<void(const TCellSeriesRow&)>& onRow,
                   const TProgressSink& progress = {});

}  // namespace rp
