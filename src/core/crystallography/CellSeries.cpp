#include "core/crystallography/CellSeries.h"

#include "core/common/Error.h"

namespace rp {

void FitCellSeries(size_t count, std::vector<TPhase> phases, const TCellFitOptions& options,
                   const TCellSeriesLoad& load,
                   const std::function<void(const TCellSeriesRow&)>& onRow,
                   const TProgressSink& progress) {
    for (size_t k = 0; k < count; ++k) {
        if (progress && !progress(double(k) / double(count))) throw Cancelled();
        TCellSeriesRow row;
        row.Index = k;
        try {
            std::vector<double> x, y, sigma;
            load(k, x, y, sigma);
            row.Result = FitCell(x, y, sigma, phases, options);
            row.Good = !row.Result.Failed();
            row.Message = row.Result.Failure;
        } catch (const Cancelled&) {
            throw;
        } catch (const Error& e) {
            row.Message = e.what();
        }
        // The next pattern starts from these cells.
        if (row.Good)
            for (size_t ph = 0; ph < phases.size(); ++ph)
                for (size_t j = 0; j < row.Result.Phases[ph].Params.size(); ++j)
                    phases[ph].Cell.Params[j] = row.Result.Phases[ph].Params[j].Value;
        onRow(row);
    }
}

}  // namespace rp
