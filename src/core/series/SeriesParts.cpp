#include "core/series/SeriesParts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/common/Error.h"
#include "core/series/SeriesMerge.h"

namespace rp {

namespace {

constexpr size_t kRunInsPerPart = 10;
constexpr size_t kMostParts = 60;
// How often the calling thread, waiting for the pool, asks the progress sink whether to go on.
constexpr auto kPollPeriod = std::chrono::milliseconds(50);

// One part of the run and the rows it has fitted so far.
struct TPart {
    TSeriesPartSpan Span{};
    // Fitted from its own start: on the pool, or (one thread) on the calling thread as its rows
    // are asked for. Otherwise it goes on from the rows before it, on the calling thread.
    bool OwnStart = false;
    std::unique_ptr<TSeriesFitter> Chain;  // of a part with its own start
    std::vector<TSeriesRow> Rows;          // from Span.RunInBegin on (the run's lock)
    bool Finished = false;                 // no more rows will come (the run's lock)
    std::atomic<bool> Dropped{false};      // its join failed: the rows are not wanted
};

class TPartsRun {
  public:
    TPartsRun(const std::vector<std::string>& files, const std::vector<TPlannedPattern>& planned,
              const TSeriesStartAt& startAt, const TSeriesFitOptions& options,
              const TSeriesPlan& plan, const TPatternLoader& load,
              const std::function<void(const TSeriesRow&)>& onRow, const TProgressSink& progress,
              const std::vector<TSeriesRow>& done)
        : FFiles(files),
          FPlanned(planned),
          FStartAt(startAt),
          FOptions(options),
          FLoad(load),
          FOnRow(onRow),
          FProgress(progress),
          FFinal(done) {
        const size_t split = plan.Split ? plan.Split : DefaultSplit(planned.size(), plan.Overlap);
        if (split > 1 && plan.Overlap == 0)
            throw Error(
                "the parts of a split run need a run-in to check their joins "
                "(an overlap of at least one pattern)");
        for (const TSeriesPartSpan& s : SplitSeries(planned.size(), split, plan.Overlap)) {
            if (s.End <= done.size()) continue;  // fitted before the run was stopped
            auto p = std::make_unique<TPart>();
            p->Span = s;
            // A part stopped within its span goes on from the table when the rows it left
            // hold its chain's state; else it is fitted again from its run-in.
            const bool within = s.Begin < done.size();
            p->OwnStart =
                !within || (s.Begin > s.RunInBegin && !TSeriesFitter::StateWithin(done, s.Begin));
            if (p->OwnStart)
                p->Chain = std::make_unique<TSeriesFitter>(FStartAt(planned[s.RunInBegin].Index),
                                                           FOptions);
            FParts.push_back(std::move(p));
        }
        const size_t own = static_cast<size_t>(
            std::count_if(FParts.begin(), FParts.end(), [](const auto& p) { return p->OwnStart; }));
        FThreads =
            static_cast<unsigned>(std::clamp<size_t>(plan.Jobs, 1, std::max<size_t>(own, 1)));
    }

    ~TPartsRun() { StopPool(); }

    void Run() {
        for (unsigned t = 0; FThreads > 1 && t < FThreads; ++t)
            FPool.emplace_back([this] { Work(); });
        for (const auto& p : FParts) Take(*p);
        StopPool();
    }

  private:
    bool Pooled() const { return FThreads > 1; }

    // The parts in order: each join checked, the rows handed over.
    void Take(TPart& p) {
        const TSeriesPartSpan& s = p.Span;
        if (!p.OwnStart) return Continue(s.End);
        if (s.Begin > s.RunInBegin) {
            const TSeriesRow last = RowOf(p, s.Begin - 1);
            double z = 0;
            std::string name;
            if (CheckJoin(last, FFinal[s.Begin - 1], z, name) != TJoin::Joins) {
                p.Dropped = true;
                return Continue(s.End);
            }
        }
        for (size_t pos = std::max(s.Begin, FFinal.size()); pos < s.End; ++pos) Hand(RowOf(p, pos));
        std::lock_guard<std::mutex> lock(FMutex);
        p.Rows = {};
    }

    // The patterns from the last final row up to `end`, as one chain goes on from those rows.
    void Continue(size_t end) {
        TSeriesFitter chain(FStartAt(FPlanned.front().Index), FOptions);
        chain.ContinueAfter(FFinal);
        while (FFinal.size() < end) Hand(FitAt(chain, FFinal.size(), HereSink()));
    }

    // Row `pos` of a part with its own start: fitted here (one thread), or waited for.
    TSeriesRow RowOf(TPart& p, size_t pos) {
        const size_t i = pos - p.Span.RunInBegin;
        if (!Pooled()) {
            while (p.Rows.size() <= i)
                p.Rows.push_back(FitAt(*p.Chain, p.Span.RunInBegin + p.Rows.size(), HereSink()));
            return p.Rows[i];
        }
        std::unique_lock<std::mutex> lock(FMutex);
        FAwaited = &p;  // the pool wakes this thread only for this part's rows
        while (p.Rows.size() <= i) {
            if (FError) std::rethrow_exception(FError);
            if (p.Finished) throw Cancelled();  // stopped: only a stop ends a part early
            if (FChanged.wait_for(lock, kPollPeriod) == std::cv_status::timeout) {
                lock.unlock();
                Report(0);
                lock.lock();
            }
        }
        return p.Rows[i];
    }

    void Hand(TSeriesRow row) {
        FFinal.push_back(std::move(row));
        FOnRow(FFinal.back());
        Report(0);
    }

    // The fraction done: the final rows, and `within` of the fit in progress here.
    double Done(double within) const {
        return (static_cast<double>(FFinal.size()) + within) / static_cast<double>(FPlanned.size());
    }
    void Report(double within) const { ReportProgress(FProgress, Done(within)); }

    // The sink of a fit on the calling thread: the run's sink at the run's fraction.
    TProgressSink HereSink() const {
        if (!FProgress) return {};
        return [this](double f) { return FProgress(std::clamp(Done(f), 0.0, 1.0)); };
    }

    TSeriesRow FitAt(TSeriesFitter& chain, size_t pos, const TProgressSink& sink) const {
        const TPlannedPattern& p = FPlanned[pos];
        const std::string& file = FFiles[p.Index];
        std::vector<double> x, y;
        std::string error;
        try {
            TKV_GetXYBuffer xy;
            FLoad(xy, file);
            xy.GetXYVectors(x, y);
        } catch (const std::exception& e) {
            error = e.what();
        }
        TSeriesRow row = error.empty() ? chain.Fit(x, y, file, p.Index, sink)
                                       : chain.Failed(file, p.Index, error);
        row.RunIn = p.RunIn;
        return row;
    }

    // A thread of the pool: the parts with their own start, in order, each to its end or
    // until its rows are not wanted.
    void Work() {
        for (;;) {
            TPart* p = nullptr;
            {
                std::lock_guard<std::mutex> lock(FMutex);
                while (FNext < FParts.size() && !FParts[FNext]->OwnStart) ++FNext;
                if (FStop || FNext >= FParts.size()) return;
                p = FParts[FNext++].get();
            }
            const TProgressSink goOn = [this, p](double) { return !FStop && !p->Dropped; };
            try {
                for (size_t pos = p->Span.RunInBegin; pos < p->Span.End; ++pos) {
                    if (FStop || p->Dropped) break;
                    TSeriesRow row = FitAt(*p->Chain, pos, goOn);
                    std::lock_guard<std::mutex> lock(FMutex);
                    p->Rows.push_back(std::move(row));
                    if (FAwaited == p) FChanged.notify_all();
                }
            } catch (const Cancelled&) {
            } catch (...) {
                std::lock_guard<std::mutex> lock(FMutex);
                if (!FError) FError = std::current_exception();
                FStop = true;
            }
            std::lock_guard<std::mutex> lock(FMutex);
            p->Finished = true;
            FChanged.notify_all();
        }
    }

    void StopPool() {
        FStop = true;
        FChanged.notify_all();
        for (std::thread& t : FPool) t.join();
        FPool.clear();
    }

    const std::vector<std::string>& FFiles;
    const std::vector<TPlannedPattern>& FPlanned;
    const TSeriesStartAt& FStartAt;
    const TSeriesFitOptions& FOptions;
    const TPatternLoader& FLoad;
    const std::function<void(const TSeriesRow&)>& FOnRow;
    const TProgressSink& FProgress;

    std::vector<TSeriesRow> FFinal;  // the rows handed over (and those of the stopped run)
    std::vector<std::unique_ptr<TPart>> FParts;
    unsigned FThreads = 1;

    std::vector<std::thread> FPool;
    std::mutex FMutex;
    std::condition_variable FChanged;
    size_t FNext = 0;           // the next part a thread of the pool takes (the lock)
    TPart* FAwaited = nullptr;  // the part whose rows the calling thread waits for (the lock)
    std::atomic<bool> FStop{false};
    std::exception_ptr FError;  // the first failure of a thread of the pool (the lock)
};

}  // namespace

size_t DefaultSplit(size_t count, size_t overlap) {
    if (overlap == 0) return 1;
    return std::clamp<size_t>(count / (kRunInsPerPart * overlap), 1, kMostParts);
}

std::vector<TSeriesPartSpan> SplitSeries(size_t count, size_t parts, size_t overlap) {
    parts = std::clamp<size_t>(parts, 1, std::max<size_t>(count, 1));
    std::vector<TSeriesPartSpan> spans;
    for (size_t k = 0; k < parts && count > 0; ++k) {
        const size_t begin = k * count / parts, end = (k + 1) * count / parts;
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
    if (done.size() > planned.size())
        throw Error("more rows of a stopped run than patterns to fit");
    TPartsRun run(files, planned, startAt, options, plan, load, onRow, progress, done);
    run.Run();
}

}  // namespace rp
