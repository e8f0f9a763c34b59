#pragma once
// Sequential fitting of a series of patterns: one decomposition model (lines of one shape
// and a background) refined pattern after pattern, each started from the result of the one
// before.
//
//     rp::TFitModel start = rp::ModelFromLineTableFile("start.tf4", "pvoigt");
//     rp::TSeriesFitOptions o;  o.Shape = "pvoigt";  o.Background = rp::bgLinear;
//     rp::TSeriesFitter fitter(start, o);
//     rp::TSeriesRow row = fitter.Fit(x, y, "scan_001.xy", 0);  // next starts from it if good
//
//     rp::FitSeries(files, start, o, plan, loader, [&](const rp::TSeriesRow& r) { ... });
//     rp::FitSeries(files, startAt, o, plan, loader, onRow, {}, rowsOfAKilledRun);
//
// The start is a fit model (core/fitting/FitModel.h) in the options' shape and background
// (the fitter conforms it: ConformModel); each good fit's end point, every digit of it, is the
// next start. The state a fitter carries from pattern to pattern (that start and the R_wp of
// the patterns before) is read from the rows alone, so a run continued from its table
// (ContinueAfter) goes on exactly as the run that wrote it. A pattern whose fit fails by the
// decomposition's verdict (nothing to fit, a parameter that is not finite, a line whose centre left
// the fitted points, one wider than their range or collapsed below their spacing, FitFailure) is
// marked failed; one whose R_wp exceeds JumpFactor times the median R_wp of the (up to five) fitted
// patterns before it is marked as a jump. Either way the next pattern starts from the last good
// result. Statistics and standard errors are those of the decomposition (core/fitting/FitResult.h).
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/fitting/FitModel.h"
#include "core/model/UKV_GetXY.h"
#include "core/series/SeriesResult.h"

namespace rp {

// The model of a row of a series table, its lines in `shape` (position, height and the
// shape's parameters of the row) and its background terms; every parameter free.
TFitModel StartOfRow(const TSeriesRow& row, const std::string& shape);
// The last good row of a series table (ReadSeriesCsv); rp::Error when it has none.
TFitModel StartFromRows(const std::vector<TSeriesRow>& rows, const std::string& shape,
                        const std::string& source);
// The good row of the file nearest before files[first] in fitting order (at or after it when
// reversed), so that a part of a series starts from a coarse pass over every Nth pattern;
// the last good row when no file of the rows comes before it.
TFitModel StartNearest(const std::vector<TSeriesRow>& rows, const std::vector<std::string>& files,
                       size_t first, bool reverse, const std::string& shape,
                       const std::string& source);
// The model `start` (its lines, shapes, free and fixed parameters and background) with the
// values of a row's lines and background; rp::Error for a row of another count of lines,
// parameters or background terms.
TFitModel ModelOfRow(const TFitModel& start, const TSeriesRow& row);

struct TSeriesFitOptions {
    std::string Shape = "koshi15";  // a key of the shape table
    std::string Method = "lm";      // "lm" or a direct search ("opti", "opti46", "opti108")
    int Background = 0;             // TBackgroundKind: none, constant, linear, quadratic
    int Weight = 0;                 // TWeightKind: one or sqrt
    // 0: the method's default (200 iterations of LM, 4000 evaluations of a direct search).
    // The direct searches stop finer than a single decomposition's defaults: each fit starts
    // near its optimum, and the errors only mean something when the search ends inside them.
    int Iterations = 0;
    double MinStep = 1e-7, StartStep = 0.05, Error = 1e-12;
    bool HasRange = false;  // fit only the points with RangeMin <= x <= RangeMax
    double RangeMin = 0, RangeMax = 0;
    double JumpFactor = 3;  // R_wp above JumpFactor x the median before marks a jump
};
// rp::Error for an unknown shape, method, background or weight (the weights from a column of
// the file are not offered), a range with its ends reversed or a jump factor not above 1.
void CheckSeriesOptions(const TSeriesFitOptions& o);
// A row of `lines` lines with every parameter of the options' shape and background unknown:
// the columns every row of such a fit has.
TSeriesRow EmptySeriesRow(size_t lines, const TSeriesFitOptions& o);

class TSeriesFitter {
  public:
    // rp::Error for options CheckSeriesOptions refuses or a start without lines or one that
    // CheckModel refuses.
    TSeriesFitter(const TFitModel& start, TSeriesFitOptions options);

    // Fits the pattern (x, y) from the current start and returns its row. A good row becomes
    // the next start. The progress sink sees the fraction of this fit's evaluation limit; a
    // stop raises rp::Cancelled and changes nothing.
    TSeriesRow Fit(const std::vector<double>& x, const std::vector<double>& y,
                   const std::string& file, size_t index, const TProgressSink& progress = {});
    // A pattern that could not be read: a failed row with the message; the start stays.
    TSeriesRow Failed(const std::string& file, size_t index, const std::string& message) const;

    // Goes on where the fits of `rows` (in fitting order) left a fitter: the start the last
    // good row (ModelOfRow of the current start; the current start stays when none is good),
    // the jump test's history the R_wp of the last fitted rows. rp::Error for rows of
    // another model.
    void ContinueAfter(const std::vector<TSeriesRow>& rows);
    // Whether the rows from `from` on hold the whole state ContinueAfter takes (a good row
    // and a full history), so that the rows before them do not matter.
    static bool StateWithin(const std::vector<TSeriesRow>& rows, size_t from);

    const TFitModel& Start() const { return FStart; }

  private:
    bool IsJump(double rwp) const;

    TFitModel FStart;
    TSeriesFitOptions FOptions;
    std::deque<double> FRecentRwp;  // of the last fitted patterns, good or jumps
};

// Which patterns of the list one run fits, and in which order: the whole list, or part K of
// N (in fitting order) with the `Overlap` patterns before it fitted first as its run-in; and
// how the run is cut to be fitted side by side (core/series/SeriesParts.h): into `Split`
// parts, each after a run-in of `Overlap` patterns, on `Jobs` threads. The rows depend on
// the split, never on the threads.
struct TSeriesPlan {
    bool Reverse = false;  // fit from the last file to the first
    size_t Part = 0, Parts = 1;
    size_t Overlap = 10;
    size_t Split = 0;   // 0: DefaultSplit of the planned patterns; 1: one chain of fits
    unsigned Jobs = 1;  // threads fitting the parts at once
};
struct TPlannedPattern {
    size_t Index;  // place in the list of files
    bool RunIn;
};
std::vector<TPlannedPattern> PlanSeries(size_t files, const TSeriesPlan& plan);

// Reads one pattern into an array (a failure raises with the message to report).
using TPatternLoader = std::function<void(TKV_GetXY& xy, const std::string& file)>;

// The start of a run-in that begins at files[file]: the start table, or the row of a result
// nearest before it (StartNearest).
using TSeriesStartAt = std::function<TFitModel(size_t file)>;

// Fits the planned patterns of `files` in parts side by side (SeriesParts.h) and hands each
// row to `onRow`, on the calling thread and in fitting order, as soon as it and every row
// before it are final. A file that cannot be read becomes a failed row and the series goes
// on. `done` holds the rows a killed run wrote (the first planned patterns, RowsToResume):
// the run goes on after them, and its rows are those of the run that was never stopped. The
// progress sink, called on the calling thread, sees the fraction of the patterns done; a
// stop raises rp::Cancelled after the rows handed over.
void FitSeries(const std::vector<std::string>& files, const TSeriesStartAt& startAt,
               const TSeriesFitOptions& options, const TSeriesPlan& plan,
               const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
               const TProgressSink& progress = {}, const std::vector<TSeriesRow>& done = {});
// The same with one start for every part.
void FitSeries(const std::vector<std::string>& files, const TFitModel& start,
               const TSeriesFitOptions& options, const TSeriesPlan& plan,
               const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
               const TProgressSink& progress = {});

// The rows of a killed run's table (`text`, from `source`) that a run of the plan keeps: the
// text up to its last line end read as a table, each row the pattern the plan fits at that
// place, with the parameters of `columns` (EmptySeriesRow). rp::Error naming the table and
// the first row that does not fit the run (another list, order, part or model).
std::vector<TSeriesRow> RowsToResume(const std::string& text, const std::string& source,
                                     const std::vector<std::string>& files,
                                     const std::vector<TPlannedPattern>& planned,
                                     const TSeriesRow& columns);

}  // namespace rp
