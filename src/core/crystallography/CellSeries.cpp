/*
 * Carries lattice parameters along a series of patterns, so that each fit starts from the cells of
 * the latest good one. FitCellSeries builds one chain and calls Fit for pattern after pattern; Fit
 * loads the data, runs FitCell and, on success, writes the cells back into FPhases. That makes the
 * order of calls part of the result. ContinueAfter restores the same state from finished rows.
 */
#include "core/crystallography/CellSeries.h"

#include <utility>

#include "core/common/Error.h"

namespace rp {

TCellSeriesChain::TCellSeriesChain(std::vector<TPhase> phases, TCellFitOptions options)
    : FPhases(std::move(phases)), FOptions(std::move(options)) {}

TCellSeriesRow TCellSeriesChain::Fit(size_t k, const TCellSeriesLoad& load,
                                     const TProgressSink& progress) {
    TCellSeriesRow row;
    row.Index = k;
    try {
        std::vector<double> x, y, sigma;
        load(k, x, y, sigma);
        row.Result = FitCell(x, y, sigma, FPhases, FOptions, progress);
        row.Good = !row.Result.Failed();
        row.Message = row.Result.Failure;
    } catch (const Cancelled&) {
        // A stop leaves as an exception and not as a failed row, before TakeCells can touch the
        // cells.
        throw;
    } catch (const Error& e) {
        row.Message = e.what();
    }
    // The next pattern starts from these cells.
    if (row.Good) TakeCells(row.Result);
    return row;
}

void TCellSeriesChain::TakeCells(const TCellFitResult& r) {
    for (size_t ph = 0; ph < FPhases.size() && ph < r.Phases.size(); ++ph)
        for (size_t j = 0; j < r.Phases[ph].Params.size(); ++j)
            FPhases[ph].Cell.Params[j] = r.Phases[ph].Params[j].Value;
}

void TCellSeriesChain::ContinueAfter(const std::vector<TCellSeriesRow>& rows) {
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (r->Good) return TakeCells(r->Result);
}

bool TCellSeriesChain::StateWithin(const std::vector<TCellSeriesRow>& rows, size_t from) {
    for (size_t i = from; i < rows.size(); ++i)
        if (rows[i].Good) return true;
    return false;
}

void FitCellSeries(size_t count, std::vector<TPhase> phases, const TCellFitOptions& options,
                   const TCellSeriesLoad& load,
                   const std::function<void(const TCellSeriesRow&)>& onRow,
                   const TProgressSink& progress) {
    TCellSeriesChain chain(std::move(phases), options);
    for (size_t k = 0; k < count; ++k) {
        if (progress && !progress(double(k) / double(count))) throw Cancelled();
        // Fit gets no progress sink here, so a stop takes effect between patterns: with count 4
        // the sink sees 0, 0.25, 0.5 and 0.75.
        onRow(chain.Fit(k, load));
    }
}

}  // namespace rp
