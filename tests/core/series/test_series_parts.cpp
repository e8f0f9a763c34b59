#include "core/series/SeriesParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/fitting/DecomposeTable.h"
#include "series_support.h"

namespace {

using series_test::LoadGenerated;
using series_test::StartNearTruth;

// A start near the line of the run-in's first pattern, as a coarse pass gives it (so that a
// run fitted from the last pattern to the first starts as well as one in order).
rp::TFitModel StartNear(size_t file) {
    const series_test::Truth t = series_test::TruthAt(file);
    return {{rp::ModelLine("gauss", {t.position + 0.03, 900, t.fwhm + 0.04})}, {}};
}

// One iteration of LM leaves each fit short of its optimum, so that every row depends on the
// start it had: a part that starts from its run-in gives other digits than one chain.
rp::TSeriesFitOptions ShortFits() {
    rp::TSeriesFitOptions o;
    o.Shape = "gauss";
    o.Iterations = 1;
    return o;
}

// The patterns, the first of the third part of four unreadable.
std::vector<std::string> Files(size_t n) {
    std::vector<std::string> f;
    for (size_t i = 0; i < n; ++i) f.push_back("p" + std::to_string(i));
    f[20] = "bad20";
    return f;
}

rp::TSeriesPlan Plan(size_t split, unsigned jobs, bool reverse = false) {
    rp::TSeriesPlan p;
    p.Split = split;
    p.Overlap = 3;
    p.Jobs = jobs;
    p.Reverse = reverse;
    return p;
}

// The table of a run's rows (the rows as they are handed over, in order).
std::string Table(const rp::TSeriesPlan& plan, const rp::TSeriesStartAt& startAt,
                  const std::vector<rp::TSeriesRow>& done = {},
                  const rp::TSeriesFitOptions& o = ShortFits()) {
    std::vector<rp::TSeriesRow> rows;
    rp::FitSeries(
        Files(40), startAt, o, plan, LoadGenerated,
        [&](const rp::TSeriesRow& r) { rows.push_back(r); }, {}, done);
    return rp::SeriesCsv(rows);
}

std::string Table(const rp::TSeriesPlan& plan) {
    return Table(plan, StartNear);
}

TEST(SeriesParts, SplitOfTheRun) {
    struct Case {
        size_t count, parts, overlap;
        std::vector<rp::TSeriesPartSpan> spans;
    } cases[] = {
        {10, 1, 3, {{0, 0, 10}}},
        {10, 3, 2, {{0, 0, 3}, {1, 3, 6}, {4, 6, 10}}},
        {10, 3, 5, {{0, 0, 3}, {0, 3, 6}, {1, 6, 10}}},  // a run-in from the first pattern
        {3, 5, 1, {{0, 0, 1}, {0, 1, 2}, {1, 2, 3}}},    // no more parts than patterns
        {0, 4, 1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<rp::TSeriesPartSpan> s = rp::SplitSeries(c.count, c.parts, c.overlap);
        ASSERT_EQ(s.size(), c.spans.size()) << c.count << " in " << c.parts;
        for (size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k].RunInBegin, c.spans[k].RunInBegin) << c.count << " part " << k;
            EXPECT_EQ(s[k].Begin, c.spans[k].Begin) << c.count << " part " << k;
            EXPECT_EQ(s[k].End, c.spans[k].End) << c.count << " part " << k;
        }
    }
    EXPECT_EQ(rp::DefaultSplit(2000, 10), 20u);
    EXPECT_EQ(rp::DefaultSplit(199, 10), 1u);
    EXPECT_EQ(rp::DefaultSplit(100000, 10), 60u);
    EXPECT_EQ(rp::DefaultSplit(2000, 0), 1u);
    rp::TSeriesPlan noRunIn = Plan(4, 1);
    noRunIn.Overlap = 0;
    EXPECT_THROW(Table(noRunIn), rp::Error);
}

// The rows depend on the split, not on the threads, in either order; a split run is not one
// chain (the parts start from their run-ins), and the joins hold within the fits' errors.
TEST(SeriesParts, TheSameRowsOnAnyNumberOfThreads) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "in order");
        const std::string one = Table(Plan(4, 1, reverse));
        EXPECT_EQ(Table(Plan(4, 2, reverse)), one);
        EXPECT_EQ(Table(Plan(4, 7, reverse)), one);
        const std::string chain = Table(Plan(1, 4, reverse));
        EXPECT_NE(chain, one);
        const std::vector<rp::TSeriesRow> a = rp::ReadSeriesCsv(one, "split"),
                                          b = rp::ReadSeriesCsv(chain, "chain");
        ASSERT_EQ(a.size(), 40u);
        ASSERT_EQ(b.size(), 40u);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].Status, b[i].Status) << i;
            EXPECT_EQ(a[i].Index, b[i].Index);
            if (a[i].Status == rp::TPatternStatus::Good) {
                EXPECT_NEAR(a[i].Lines[0].Position, b[i].Lines[0].Position,
                            a[i].Lines[0].SigmaPosition)
                    << i;
            }
        }
    }
}

// Parts whose run-ins start far off the track do not join: they are fitted again from the
// rows before them, and the run gives the rows of one chain to the last digit.
TEST(SeriesParts, APartThatDoesNotJoinIsFittedAgainAsTheChain) {
    const rp::TSeriesStartAt offTrack = [](size_t file) {
        return file == 0 ? StartNear(0)
                         : rp::ModelFromLineTable("far\r\n 44.9 300 0.05", "gauss", "far.tf4");
    };
    const std::string chain = Table(Plan(1, 1), offTrack);
    EXPECT_EQ(Table(Plan(5, 1), offTrack), chain);
    EXPECT_EQ(Table(Plan(5, 3), offTrack), chain);
}

// A run stopped after any row and continued from its table (every number read back from the
// text) hands over the rows the whole run would have after it, byte for byte: stopped in the
// first part, at a part's end, within the first rows of a part (fitted again from its run-in:
// after the failed first pattern of the third part its chain starts from its own run-in, not
// from the row the second part gave that pattern), deep in a part, and at the very end.
TEST(SeriesParts, ARunContinuedAfterAStopGivesTheRowsOfTheWholeRun) {
    for (size_t split : {1u, 4u})
        for (unsigned jobs : {1u, 3u}) {
            const std::string whole = Table(Plan(split, jobs));
            const std::vector<rp::TSeriesRow> all = rp::ReadSeriesCsv(whole, "whole");
            for (size_t stop : {0u, 3u, 10u, 12u, 21u, 27u, 40u}) {
                SCOPED_TRACE("split " + std::to_string(split) + ", " + std::to_string(jobs) +
                             " threads, stopped after " + std::to_string(stop));
                const std::vector<rp::TSeriesRow> done(all.begin(), all.begin() + stop);
                const std::vector<rp::TSeriesRow> rest(all.begin() + stop, all.end());
                EXPECT_EQ(Table(Plan(split, jobs), StartNear, done), rp::SeriesCsv(rest));
            }
        }
}

// The table a stopped run left: a row cut short by the stop is dropped; a table of another
// list, order, part or model is refused.
TEST(SeriesParts, RowsOfAStoppedRun) {
    const std::vector<std::string> files = Files(40);
    const rp::TSeriesPlan plan = Plan(4, 1);
    const std::vector<rp::TPlannedPattern> planned = rp::PlanSeries(40, plan);
    const rp::TSeriesRow columns = rp::EmptySeriesRow(1, ShortFits());
    const std::string whole = Table(plan);
    const size_t third = whole.find('\n', whole.find('\n', whole.find('\n') + 1) + 1);
    const std::string two = whole.substr(0, third + 1);
    EXPECT_EQ(rp::RowsToResume(two + "p2,2,go", "t.csv", files, planned, columns).size(), 2u);
    EXPECT_EQ(rp::RowsToResume(whole, "t.csv", files, planned, columns).size(), 40u);

    rp::TSeriesPlan reverse = plan;
    reverse.Reverse = true;
    rp::TSeriesPlan part = plan;
    part.Parts = 2;
    part.Part = 1;
    rp::TSeriesFitOptions linear = ShortFits();
    linear.Background = rp::bgLinear;
    std::vector<std::string> shorter(files.begin(), files.begin() + 20);
    struct Bad {
        const char* what;
        std::vector<std::string> files;
        std::vector<rp::TPlannedPattern> planned;
        rp::TSeriesRow columns;
        const char* message;
    } bad[] = {
        {"reversed", files, rp::PlanSeries(40, reverse), columns, "row 1: pattern 0 (p0)"},
        {"another part", files, rp::PlanSeries(40, part), columns, "this run fits pattern 17"},
        {"a background", files, planned, rp::EmptySeriesRow(1, linear), "columns"},
        {"fewer files", shorter, rp::PlanSeries(20, plan), columns, "40 rows"},
        {"no header", files, planned, columns, "no header"},
    };
    for (const Bad& b : bad) {
        try {
            rp::RowsToResume(std::string(b.what) == "no header" ? "file,ind" : whole, "t.csv",
                             b.files, b.planned, b.columns);
            ADD_FAILURE() << b.what << ": accepted";
        } catch (const rp::Error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos)
                << b.what << ": " << e.what();
        }
    }
}

// A stop asked for while the threads fit the parts: the rows handed over are the first ones,
// in order, and the run raises Cancelled.
TEST(SeriesParts, StopWhileThePartsAreFitted) {
    std::vector<rp::TSeriesRow> rows;
    EXPECT_THROW(rp::FitSeries(
                     Files(40), StartNearTruth(), ShortFits(), Plan(4, 4), LoadGenerated,
                     [&](const rp::TSeriesRow& r) { rows.push_back(r); },
                     [&](double) { return rows.size() < 15; }),
                 rp::Cancelled);
    ASSERT_EQ(rows.size(), 15u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Index, i);
}

}  // namespace
