/*
 * Fits a series by cells in overlapping parts. FitCellSeriesParts plans the patterns and passes
 * them to the shared parts' run, with TCellChains supplying how a chain is started, fitted,
 * continued and compared at a join.
 */
#include "core/series/CellSeriesParts.h"

#include <memory>
#include <string>

#include "core/series/CellSeriesTable.h"
#include "core/series/SeriesMerge.h"
#include "core/series/SeriesPartsRun.h"

namespace rp {

namespace {

// The series fitted by cells as a kind of chain of the parts' run: every part starts from the
// phases' cells.
struct TCellChains {
    using Row = TCellSeriesRow;
    using Chain = TCellSeriesChain;

    // The three references are borrowed, so the caller's objects must outlive the run; here they
    // are arguments of the function that waits for Run.
    const std::vector<TPhase>& Phases;
    const TCellFitOptions& Options;
    const TCellSeriesLoad& Load;

    std::unique_ptr<Chain> Start(size_t /*file*/) const {
        return std::make_unique<Chain>(Phases, Options);
    }
    Row Fit(Chain& chain, const TPlannedPattern& p, const TProgressSink& sink) const {
        Row row = chain.Fit(p.Index, Load, sink);
        // The rows wait in their part until its join is checked: without the points.
        row.Result.X = {};
        row.Result.Model = {};
        return row;
    }
    void ContinueAfter(Chain& chain, const std::vector<Row>& rows) const {
        chain.ContinueAfter(rows);
    }
    static bool StateWithin(const std::vector<Row>& rows, size_t from) {
        return Chain::StateWithin(rows, from);
    }
    bool Joins(const Row& runIn, const Row& kept) const {
        // A failed fit on either side settles the matter before any values are compared. Both
        // value lists are built from the same phases and so line up column by column; z and name
        // are required by CheckJoin but dropped here.
        if (!runIn.Good || !kept.Good) return false;
        double z = 0;
        std::string name;
        return CheckJoin(CellSeriesValues(runIn, Phases), CellSeriesValues(kept, Phases), z,
                         name) == TJoin::Joins;
    }
};

}  // namespace

void FitCellSeriesParts(size_t count, const std::vector<TPhase>& phases,
                        const TCellFitOptions& options, const TSeriesPlan& plan,
                        const TCellSeriesLoad& load,
                        const std::function<void(const TCellSeriesRow&)>& onRow,
                        const TProgressSink& progress) {
    // Copying just three fields leaves the others at their defaults, and the same plan goes to
    // both PlanSeries and the run.
    TSeriesPlan inOrder;
    inOrder.Split = plan.Split;
    inOrder.Overlap = plan.Overlap;
    inOrder.Jobs = plan.Jobs;
    const std::vector<TPlannedPattern> planned = PlanSeries(count, inOrder);
    const TCellChains kind{phases, options, load};
    TSeriesPartsRun<TCellChains> run(kind, planned, inOrder, onRow, progress, {});
    run.Run();
}

}  // namespace rp
