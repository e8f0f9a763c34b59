#pragma once
// A series fitted by cells (core/crystallography/CellSeries.h) cut into parts fitted side by
// side, as the decomposition series is (SeriesParts.h): every part but the first starts with
// a run-in over the `Overlap` patterns before its own, from the phases' cells; the parts are
// fitted at once on `Jobs` threads, and each join is checked: the part's last run-in row
// against the row the part before gave that pattern, both good and no cell parameter or zero
// shift further apart than three combined standard errors. A part that does not join is
// fitted again from the rows before it, as one chain goes on.
//
//     rp::TSeriesPlan plan;  plan.Split = 4;  plan.Overlap = 5;  plan.Jobs = 4;
//     rp::FitCellSeriesParts(files.size(), phases, options, plan, load, onRow);
//
// The rows depend on the split and the overlap, never on the threads; with one part (Split 1,
// or the default for a short series) they are those of FitCellSeries. The rows handed over
// keep their fit's statistics, cells and lines, not its points (Result.X and Model empty).
#include <functional>
#include <vector>

#include "core/crystallography/CellSeries.h"
#include "core/series/SeriesFit.h"

namespace rp {

// Fits the `count` patterns in order (the plan's Split, Overlap and Jobs; its Reverse and Part
// are not taken) and gives each row to onRow, on the calling thread and in order, as soon as
// it and every row before it are final. rp::Error for a split of parts with no run-in;
// rp::Cancelled when the progress sink stops it (it sees the patterns done over the count).
void FitCellSeriesParts(size_t count, const std::vector<TPhase>& phases,
                        const TCellFitOptions& options, const TSeriesPlan& plan,
                        const TCellSeriesLoad& load,
                        const std::function<void(const TCellSeriesRow&)>& onRow,
                        const TProgressSink& progress = {});

}  // namespace rp
