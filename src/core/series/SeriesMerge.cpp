/*
 * Folds the rows of several parts into one list in index order, in three passes. The first picks
 * one row per pattern index in a map and throws when a row's model or file disagrees; the second
 * compares each part's last run-in row with the row picked for that pattern; the third copies the
 * picked rows out and notes gaps. Picking has to end before checking starts, because a later part
 * can still replace a picked run-in row. The last two passes report through `warnings` and let the
 * merge go on.
 */
#include "core/series/SeriesMerge.h"

#include <cmath>
#include <map>

#include "core/common/Error.h"
#include "core/common/Format.h"

namespace rp {

namespace {

constexpr double kJoinSigmas = 3;

// Both ends are inclusive: 4 and 4 give "4", 4 and 7 give "4-7".
std::string Range(size_t a, size_t b) {
    return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b);
}

}  // namespace

double LargestDeviation(const TSeriesRow& a, const TSeriesRow& b, std::string& name) {
    return LargestDeviation(RowValues(a), RowValues(b), name);
}

// Values are paired by position, not by name, and a longer list's tail is ignored, so both lists
// must come in the same order.
double LargestDeviation(const std::vector<TSeriesValue>& va, const std::vector<TSeriesValue>& vb,
                        std::string& name) {
    double worst = std::nan("");
    for (size_t i = 0; i < va.size() && i < vb.size(); ++i) {
        const double s = std::hypot(va[i].Sigma, vb[i].Sigma);
        // A pair without a usable combined error is skipped, since dividing by it would give an
        // infinite or NaN deviation.
        if (!(s > 0) || !std::isfinite(s) || !std::isfinite(va[i].Value) ||
            !std::isfinite(vb[i].Value))
            continue;
        const double z = std::fabs(va[i].Value - vb[i].Value) / s;
        // Written as a negation so that the first usable pair replaces the NaN start, with which
        // every comparison is false. On a tie the earlier name stays.
        if (!(z <= worst)) {
            worst = z;
            name = va[i].Name;
        }
    }
    return worst;
}

TJoin CheckJoin(const TSeriesRow& runIn, const TSeriesRow& kept, double& z, std::string& name) {
    // Cleared before the status test, so an early return leaves no old number in `z`; `name` is
    // then untouched.
    z = std::nan("");
    if (runIn.Status != TPatternStatus::Good || kept.Status != TPatternStatus::Good)
        return TJoin::NotGood;
    return CheckJoin(RowValues(runIn), RowValues(kept), z, name);
}

TJoin CheckJoin(const std::vector<TSeriesValue>& runIn, const std::vector<TSeriesValue>& kept,
                double& z, std::string& name) {
    z = LargestDeviation(runIn, kept, name);
    // NaN has to be caught first: it compares false with the limit and would pass as a join. A
    // deviation of exactly 3 still joins.
    if (std::isnan(z)) return TJoin::NoErrors;
    return z > kJoinSigmas ? TJoin::TooFar : TJoin::Joins;
}

std::vector<TSeriesRow> MergeSeriesParts(const std::vector<TSeriesPart>& parts,
                                         std::vector<std::string>& warnings) {
    // The kept row of each index: (part, row) of the first own row, else the first run-in row.
    struct Kept {
        size_t part, row;
    };
    std::map<size_t, Kept> kept;
    // The first row met sets the number of lines and background terms that all later rows must
    // have.
    const TSeriesRow* model = nullptr;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (size_t r = 0; r < parts[p].Rows.size(); ++r) {
            const TSeriesRow& row = parts[p].Rows[r];
            if (!model) model = &row;
            if (row.Lines.size() != model->Lines.size() ||
                row.Background.size() != model->Background.size())
                throw Error(parts[p].Source + ": pattern " + std::to_string(row.Index) +
                            " has another model than the parts before (lines or background)");
            auto it = kept.find(row.Index);
            if (it == kept.end()) {
                kept.emplace(row.Index, Kept{p, r});
                continue;
            }
            const TSeriesRow& other = parts[it->second.part].Rows[it->second.row];
            if (other.File != row.File)
                throw Error(parts[p].Source + ": pattern " + std::to_string(row.Index) + " is " +
                            row.File + ", but " + parts[it->second.part].Source + " has " +
                            other.File + " there: the parts do not come from one list");
            // Only an own row displaces a run-in row, so among equals the earlier part wins. With
            // a run-in row from part 0 and own rows from parts 1 and 2, part 1's row is kept.
            if (other.RunIn && !row.RunIn) it->second = Kept{p, r};
        }
    }

    // Each part's last run-in row against the row kept for its pattern. A part without one
    // whose first pattern meets a pattern kept from another part joins it unchecked.
    for (size_t p = 0; p < parts.size(); ++p) {
        const TSeriesPart& part = parts[p];
        const TSeriesRow* last = nullptr;
        for (const TSeriesRow& row : part.Rows)
            if (row.RunIn) last = &row;
        if (!last) {
            if (part.Rows.empty()) continue;
            const size_t first = part.Rows.front().Index;
            auto other = [&](size_t i) {
                auto it = kept.find(i);
                return it != kept.end() && it->second.part != p;
            };
            // The test for zero keeps the unsigned `first - 1` from wrapping round to a huge
            // index.
            if ((first > 0 && other(first - 1)) || other(first + 1))
                warnings.push_back(part.Source + ": the join at pattern " + std::to_string(first) +
                                   " goes unchecked (the part has no run-in: --overlap 0)");
            continue;
        }
        // `at` finds an entry here because the first pass entered the index of every row.
        const Kept k = kept.at(last->Index);
        const TSeriesRow& other = parts[k.part].Rows[k.row];
        // When no part has the pattern as its own, the kept row can be this very run-in row, and
        // comparing it with itself would prove nothing.
        if (&other == last) continue;
        std::string name;
        double z = 0;
        const TJoin join = CheckJoin(*last, other, z, name);
        if (join == TJoin::NotGood)
            warnings.push_back(part.Source + ": the join at pattern " +
                               std::to_string(last->Index) +
                               " cannot be checked (a fit there is not good)");
        else if (join == TJoin::NoErrors)
            warnings.push_back(part.Source + ": the join at pattern " +
                               std::to_string(last->Index) +
                               " cannot be checked (no standard errors)");
        else if (join == TJoin::TooFar)
            warnings.push_back(part.Source + ": at pattern " + std::to_string(last->Index) +
                               " its run-in is " + FormatGeneral(z, '.', 3) +
                               " standard errors from " + parts[k.part].Source + " (" + name +
                               "): a longer overlap is needed");
    }

    std::vector<TSeriesRow> out;
    out.reserve(kept.size());
    size_t expected = 0;
    // The map iterates in ascending index, which both sorts the result and exposes gaps: indexes
    // 0, 1 and 4 report "2-3" when 4 is reached. Patterns missing after the last kept one leave no
    // trace here.
    for (const auto& [index, k] : kept) {
        if (index > expected)
            warnings.push_back("patterns " + Range(expected, index - 1) + " are missing");
        out.push_back(parts[k.part].Rows[k.row]);
        out.back().RunIn = false;
        expected = index + 1;
    }
    return out;
}

}  // namespace rp
