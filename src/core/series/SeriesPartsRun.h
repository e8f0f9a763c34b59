#pragma once
// The run of a series cut into parts fitted side by side (SeriesParts.h), over any kind of
// chain of fits: the decomposition series (SeriesParts.cpp) and the series fitted by cells
// (CellSeriesParts.cpp) share it. A kind K says what a chain is and how it goes on:
//
//     struct K {
//         using Row = ...;     // one pattern's result
//         using Chain = ...;   // the state a chain carries from pattern to pattern
//         std::unique_ptr<Chain> Start(size_t file) const;  // a chain begun at files[file]
//         Row Fit(Chain&, const TPlannedPattern&, const TProgressSink&) const;  // read + fit
//         void ContinueAfter(Chain&, const std::vector<Row>& rows) const;  // as after rows
//         static bool StateWithin(const std::vector<Row>& rows, size_t from);
//         bool Joins(const Row& runIn, const Row& kept) const;  // a part's join holds
//     };
//     rp::TSeriesPartsRun<K> run(kind, planned, plan, onRow, progress, done);
//     run.Run();
//
// Fit must give the same row for the same chain state on any thread; a stop of its progress
// sink raises rp::Cancelled.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Progress.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesParts.h"

namespace rp {

template <class K>
class TSeriesPartsRun {
  public:
    using Row = typename K::Row;

    TSeriesPartsRun(const K& kind, const std::vector<TPlannedPattern>& planned,
                    const TSeriesPlan& plan, const std::function<void(const Row&)>& onRow,
                    const TProgressSink& progress, const std::vector<Row>& done)
        : FKind(kind), FPlanned(planned), FOnRow(onRow), FProgress(progress), FFinal(done) {
        if (done.size() > planned.size())
            throw Error("more rows of a stopped run than patterns to fit");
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
            p->OwnStart = !within || (s.Begin > s.RunInBegin && !K::StateWithin(done, s.Begin));
            if (p->OwnStart) p->Chain = FKind.Start(planned[s.RunInBegin].Index);
            FParts.push_back(std::move(p));
        }
        const size_t own = static_cast<size_t>(
            std::count_if(FParts.begin(), FParts.end(), [](const auto& p) { return p->OwnStart; }));
        FThreads =
            static_cast<unsigned>(std::clamp<size_t>(plan.Jobs, 1, std::max<size_t>(own, 1)));
    }

    ~TSeriesPartsRun() { StopPool(); }
    TSeriesPartsRun(const TSeriesPartsRun&) = delete;
    TSeriesPartsRun& operator=(const TSeriesPartsRun&) = delete;

    void Run() {
        for (unsigned t = 0; FThreads > 1 && t < FThreads; ++t)
            FPool.emplace_back([this] { Work(); });
        for (const auto& p : FParts) Take(*p);
        StopPool();
    }

  private:
    // How often the calling thread, waiting for the pool, asks the progress sink whether to
    // go on.
    static constexpr std::chrono::milliseconds kPollPeriod{50};

    // One part of the run and the rows it has fitted so far.
    struct TPart {
        TSeriesPartSpan Span{};
        // Fitted from its own start: on the pool, or (one thread) on the calling thread as its
        // rows are asked for. Otherwise it goes on from the rows before it, on the calling
        // thread.
        bool OwnStart = false;
        std::unique_ptr<typename K::Chain> Chain;  // of a part with its own start
        std::vector<Row> Rows;                     // from Span.RunInBegin on (the run's lock)
        bool Finished = false;                     // no more rows will come (the run's lock)
        std::atomic<bool> Dropped{false};          // its join failed: the rows are not wanted
    };

    bool Pooled() const { return FThreads > 1; }

    // The parts in order: each join checked, the rows handed over.
    void Take(TPart& p) {
        const TSeriesPartSpan& s = p.Span;
        if (!p.OwnStart) return Continue(s.End);
        if (s.Begin > s.RunInBegin && !FKind.Joins(RowOf(p, s.Begin - 1), FFinal[s.Begin - 1])) {
            p.Dropped = true;
            return Continue(s.End);
        }
        for (size_t pos = std::max(s.Begin, FFinal.size()); pos < s.End; ++pos) Hand(RowOf(p, pos));
        std::lock_guard<std::mutex> lock(FMutex);
        p.Rows = {};
    }

    // The patterns from the last final row up to `end`, as one chain goes on from those rows.
    void Continue(size_t end) {
        const std::unique_ptr<typename K::Chain> chain = FKind.Start(FPlanned.front().Index);
        FKind.ContinueAfter(*chain, FFinal);
        while (FFinal.size() < end) Hand(FitAt(*chain, FFinal.size(), HereSink()));
    }

    // Row `pos` of a part with its own start: fitted here (one thread), or waited for.
    Row RowOf(TPart& p, size_t pos) {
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

    void Hand(Row row) {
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

    Row FitAt(typename K::Chain& chain, size_t pos, const TProgressSink& sink) const {
        return FKind.Fit(chain, FPlanned[pos], sink);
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
                    Row row = FitAt(*p->Chain, pos, goOn);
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

    const K& FKind;
    const std::vector<TPlannedPattern>& FPlanned;
    const std::function<void(const Row&)>& FOnRow;
    const TProgressSink& FProgress;

    std::vector<Row> FFinal;  // the rows handed over (and those of the stopped run)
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

}  // namespace rp
