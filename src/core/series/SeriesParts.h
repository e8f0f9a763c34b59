#pragma once
// A series run cut into parts fitted side by side, the way --part and --merge share a series
// between machines, inside one run on the cores of one:
//
//     std::vector<rp::TSeriesPartSpan> spans = rp::SplitSeries(2000, 20, 10);  // 100 each
//     rp::FitSeriesParts(files, planned, startAt, options, plan, load, onRow, progress, {});
//
// The planned patterns (in fitting order) are cut into parts of nearly equal length. The
// first part is the run's beginning; every other part first fits a run-in over the `Overlap`
// patterns before its own, from the start (TSeriesStartAt of the run-in's first file), so
// that by its first own pattern it has reached the track of the sequence. The parts are
// fitted at once on the threads; their rows are taken in order, and each join is checked as
// --merge checks it (CheckJoin): the part's last run-in row against the row the part before
// gave that pattern. A part that joins keeps its rows. One that does not (its run-in did not
// reach the track, or a fit at the join is not good) is fitted again from the rows before it,
// as one chain continues (TSeriesFitter::ContinueAfter), so the run never gives a row the
// whole chain would not have reached.
//
// The run itself is shared with the series fitted by cells (SeriesPartsRun.h,
// CellSeriesParts.h).
//
// What the rows depend on: the planned patterns, the options, the start, Split and Overlap;
// not on the threads (each part's fits and each join's verdict are the same whichever thread
// makes them and whenever). Against one chain of fits (Split 1), a part that kept its rows
// starts its own patterns from its run-in instead of the row before: at the last pattern of
// the run-in its fit and the part before's differ by at most three combined standard errors
// in every parameter (the merge's tolerance), and a run-in that has converged onto the same
// optimum gives the rows of one chain to the fits' own tolerance (on the benchmark's series
// to the last digit); statuses agree but where a fit at a threshold (the jump factor, the
// verdict) tips either way. A part that was fitted again gives one chain's rows exactly.
//
// A run continued after a kill (its rows `done`) goes on with the same parts: a part whose
// rows so far hold the whole state of its chain (TSeriesFitter::StateWithin) goes on from
// the table; one killed within its first rows is fitted again from its run-in, its rows
// before the kill not handed over a second time. Either way the rows are those of the run
// that was never stopped, byte for byte once written in the table's shortest round-trip
// numbers.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesResult.h"

namespace rp {

// A part of a run: its own planned positions [Begin, End) after the run-in positions
// [RunInBegin, Begin) (none for the first part).
struct TSeriesPartSpan {
    size_t RunInBegin, Begin, End;
};

// The parts of a run when the plan does not say: one part without a run-in (overlap 0) or
// for a short series, else one part per ten run-ins' length of patterns (the run-ins cost at
// most a tenth more fits), at most 60 parts.
size_t DefaultSplit(size_t count, size_t overlap);

// `count` planned positions in `parts` parts of nearly equal length (at most `count` parts,
// at least one), each after a run-in of `overlap` positions.
std::vector<TSeriesPartSpan> SplitSeries(size_t count, size_t parts, size_t overlap);

// FitSeries (SeriesFit.h) on the planned patterns; rp::Error for a split of parts with no
// run-in (Split above 1 with Overlap 0), whose joins cannot be checked.
void FitSeriesParts(const std::vector<std::string>& files,
                    const std::vector<TPlannedPattern>& planned, const TSeriesStartAt& startAt,
                    const TSeriesFitOptions& options, const TSeriesPlan& plan,
                    const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
                    const TProgressSink& progress, const std::vector<TSeriesRow>& done);

}  // namespace rp
