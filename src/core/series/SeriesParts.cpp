/*
 * Cuts a planned series into spans with run-ins and hands them to the shared parts' run, with an
 * adapter that tells it how to start, feed, continue and compare decomposition chains. Each
 * pattern is loaded just before its fit, and its row is tagged with the plan's run-in flag, which
 * the run itself does not set.
 */
#include "core/series/SeriesParts.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/series/SeriesMerge.h"
#include "core/series/SeriesPartsRun.h"

namespace rp {

namespace {

constexpr size_t kRunInsPerPart = 10;
constexpr size_t kMostParts = 60;

// The decomposition series as a kind of chain of the parts' run: a fitter of the options
// from the start of a file, each pattern read by the loader.
struct TDecompositionChains {
    using Row = TSeriesRow;
    using Chain = TSeriesFitter;

    const std::vector<std::string>& Files;
    const TSeriesStartAt& StartAt;
    const TSeriesFitOptions& Options;
    const TPatternLoader& Load;

    std::unique_ptr<Chain> Start(size_t file) const {
        return std::make_unique<TSeriesFitter>(StartAt(file), Options);
    }
    Row Fit(Chain& chain, const TPlannedPattern& p, const TProgressSink& sink) const {
        const std::string& file = Files[p.Index];
        std::vector<double> x, y;
        std::string error;
        // Only the loading is guarded: an unreadable pattern becomes a failed row and the chain
        // goes on, while an exception from the fit itself, such as a cancellation, passes through.
        try {
            TKV_GetXYBuffer xy;
            Load(xy, file);
            xy.GetXYVectors(x, y);
        } catch (const std::exception& e) {
            error = e.what();
        }
        TSeriesRow row = error.empty() ? chain.Fit(x, y, file, p.Index, sink)
                                       : chain.Failed(file, p.Index, error);
        row.RunIn = p.RunIn;
        return row;
    }
    void ContinueAfter(Chain& chain, const std::vector<Row>& rows) const {
        chain.ContinueAfter(rows);
    }
    static bool StateWithin(const std::vector<Row>& rows, size_t from) {
        return TSeriesFitter::StateWithin(rows, from);
    }
    bool Joins(const Row& runIn, const Row& kept) const {
        double z = 0;
        std::string name;
        return CheckJoin(runIn, kept, z, name) == TJoin::Joins;
    }
};

}  // namespace

size_t DefaultSplit(size_t count, size_t overlap) {
    if (overlap == 0) return 1;
    // With 2000 patterns and an overlap of 10 this gives 2000 / 100 = 20 parts; 50 patterns give
    // 0, raised to 1.
    return std::clamp<size_t>(count / (kRunInsPerPart * overlap), 1, kMostParts);
}

std::vector<TSeriesPartSpan> SplitSeries(size_t count, size_t parts, size_t overlap) {
    // The inner maximum keeps the upper bound at 1 or more for an empty series, as `clamp` needs
    // its bounds in order.
    parts = std::clamp<size_t>(parts, 1, std::max<size_t>(count, 1));
    std::vector<TSeriesPartSpan> spans;
    for (size_t k = 0; k < parts && count > 0; ++k) {
        // One part's end is computed exactly as the next part's begin, so the spans leave no gap
        // or overlap: 10 patterns in 3 parts give [0, 3), [3, 6) and [6, 10).
        const size_t begin = k * count / parts, end = (k + 1) * count / parts;
        // A run-in longer than what lies before it is cut at position 0, which also keeps the
        // unsigned subtraction from wrapping.
        const size_t runIn = k == 0 ? 0 : begin - std::min(begin, overlap);
        spans.push_back({runIn, begin, end});
    }
    return spans;
}

void FitSeriesParts(const std::vector<std::string>& files,
                    const std::vector<TPlannedPattern>& planned, const TSeriesStartAt& startAt,
                    const TSeriesFitOptions& options, const TSeriesPlan& plan,
                    const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
                    const TProgressSink& progress, const std::vector<TSeriesRow>& done) {
    // The run keeps a reference to `kind`, so it is declared first and outlives the run, whose
    // destructor joins the threads still using it.
    const TDecompositionChains kind{files, startAt, options, load};
    TSeriesPartsRun<TDecompositionChains> run(kind, planned, plan, onRow, progress, done);
    run.Run();
}

}  // namespace rp
