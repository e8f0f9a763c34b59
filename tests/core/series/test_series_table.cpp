/*
 * Checks what happens to the rows of a series fit after fitting, on hand-made rows, so no pattern
 * is loaded or fitted. The tests of the CSV text, the merge and the picture start from rows built
 * by one helper, which they then change where a case needs it. Texts go straight from the writer
 * to the reader in memory, and names such as "t.csv" serve only to be found again in messages. The
 * tests share no state and can run in any order; tick positions and the sorting of file names are
 * checked on plain values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/common/Error.h"
#include "core/series/SeriesFiles.h"
#include "core/series/SeriesMerge.h"
#include "core/series/SeriesPlot.h"
#include "core/series/SeriesResult.h"

namespace {

// A row with two lines, one extra parameter and two background terms. The expected texts below
// rest on these counts: 5 leading columns, 2 × 10 for the lines, 4 for the background and 6
// closing ones make 35. The sigmas matter too, since the merge tests measure a join in units of
// them.
rp::TSeriesRow Row(size_t index, double position, bool runIn = false,
                   rp::TPatternStatus status = rp::TPatternStatus::Good) {
    rp::TSeriesRow r;
    r.Index = index;
    r.File = "scan_" + std::to_string(index) + ".xy";
    r.Status = status;
    r.RunIn = runIn;
    rp::TSeriesLine l;
    l.Position = position;
    l.SigmaPosition = 0.001;
    l.Height = 1000;
    l.SigmaHeight = 5;
    l.Fwhm = 0.3;
    l.SigmaFwhm = 0.002;
    l.Area = 340;
    l.SigmaArea = 2;
    l.Params = {{"mixing", 0.4, 0.02}};
    r.Lines = {l, l};
    r.Lines[1].Position += 1;
    r.Background = {10, -0.1};
    // The second sigma is unknown, so each table made from such rows also carries a value that is
    // not a number.
    r.SigmaBackground = {0.5, std::nan("")};
    r.Wssr = 7500;
    r.Chi2Red = 25.3;
    r.Rp = 0.0123;
    r.Rwp = 0.0145;
    r.Points = 301;
    r.Evaluations = 1234;
    return r;
}

// What the CSV writer writes, the reader reads back: every number to its last bit, quoted
// names, unknown values, the status and the run-in flag.
TEST(SeriesTable, CsvRoundTrip) {
    std::vector<rp::TSeriesRow> rows = {Row(0, 43.01), Row(1, 43.02, true),
                                        Row(2, 0, false, rp::TPatternStatus::Failed)};
    // Values that a short decimal form would lose: 0.1 + 0.2 is 0.30000000000000004, which needs
    // 17 significant digits to differ from 0.3.
    rows[0].Lines[0].Position = 43.01 + 1e-13;
    rows[0].Lines[1].Params[0].Sigma = 1.0 / 3.0;
    rows[0].Rwp = 0.1 + 0.2;
    rows[1].File = "a \"quoted\", name.xy";
    // The line break inside the message makes this row span two lines of text, so the reader can't
    // simply cut the table at line breaks.
    rows[2].Message = "Invalid numeric input\nat line 3";
    rows[2].Lines[0] = rows[2].Lines[1] = rp::TSeriesLine{};
    // The reset lines have lost their parameters; the name goes back in so that this row has the
    // same columns as the others.
    rows[2].Lines[0].Params = rows[2].Lines[1].Params = {{"mixing"}};
    rows[2].Background = {std::nan(""), std::nan("")};
    const std::string csv = rp::SeriesCsv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "file,index,status,run_in,message,position_1,sigma_position_1,height_1,"
              "sigma_height_1,fwhm_1,sigma_fwhm_1,area_1,sigma_area_1,mixing_1,sigma_mixing_1,"
              "position_2,sigma_position_2,height_2,sigma_height_2,fwhm_2,sigma_fwhm_2,area_2,"
              "sigma_area_2,mixing_2,sigma_mixing_2,bg_0,sigma_bg_0,bg_1,sigma_bg_1,wssr,chi2_red,"
              "rp,rwp,points,evaluations");
    const std::vector<rp::TSeriesRow> back = rp::ReadSeriesCsv(csv, "t.csv");
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].File, rows[i].File);
        EXPECT_EQ(back[i].Index, rows[i].Index);
        EXPECT_EQ(back[i].Status, rows[i].Status);
        EXPECT_EQ(back[i].RunIn, rows[i].RunIn);
        EXPECT_EQ(back[i].Message, rows[i].Message);
        EXPECT_EQ(back[i].Points, rows[i].Points);
        const auto a = rp::RowValues(rows[i]), b = rp::RowValues(back[i]);
        ASSERT_EQ(a.size(), b.size());
        for (size_t j = 0; j < a.size(); ++j) {
            EXPECT_EQ(a[j].Name, b[j].Name);
            // NaN is unequal even to itself, so unknown values are matched by isnan and the rest
            // by exact equality, with no tolerance.
            for (auto [x, y] :
                 {std::pair{a[j].Value, b[j].Value}, std::pair{a[j].Sigma, b[j].Sigma}})
                EXPECT_TRUE(std::isnan(x) ? std::isnan(y) : x == y)
                    << a[j].Name << ": " << x << " " << y;
        }
        EXPECT_EQ(back[i].Rwp, rows[i].Rwp);
    }
    // Writing the rows again must give the same bytes, which also covers columns the loop doesn't
    // name, such as the evaluations.
    EXPECT_EQ(rp::SeriesCsv(back), csv);
}

TEST(SeriesTable, CsvReaderRefusesOtherTexts) {
    const std::string csv = rp::SeriesCsv({Row(0, 43)});
    const std::string header = csv.substr(0, csv.find('\n') + 1);
    const std::string line = csv.substr(csv.find('\n') + 1);
    struct Case {
        std::string text, message;
    } cases[] = {
        {"x,y\n1,2\n", "t.csv: not a table of a series fit"},
        {header + "scan.xy,0,good\n", "t.csv, line 2: 3 fields instead of 35"},
        {header + line + line.substr(0, line.find(",good")) + ",fine" +
             line.substr(line.find(",good") + 5),
         "t.csv, line 3: unknown pattern status \"fine\""},
        {header + "scan.xy,-1" + line.substr(line.find(",good")),
         "t.csv, line 2: \"-1\" is not a count"},
        {header + line.substr(0, line.find("43")) + "4x3" + line.substr(line.find("43") + 2),
         "t.csv, line 2: \"4x3\" is not a number"},
    };
    for (const Case& c : cases) {
        try {
            rp::ReadSeriesCsv(c.text, "t.csv");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rp::Error& e) {
            // Only the beginning is compared, so a message may go on with further detail.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
    // A table of no rows and a final line without its break read fine.
    EXPECT_TRUE(rp::ReadSeriesCsv(header, "t.csv").empty());
    EXPECT_EQ(rp::ReadSeriesCsv(header + line.substr(0, line.size() - 1), "t.csv").size(), 1u);
}

// Two parts with an overlap of two: the own rows win, sorted by index; the run-in that
// reached the track passes the join check, one that did not is reported.
TEST(SeriesMerge, JoinsPartsWhereTheyOverlap) {
    rp::TSeriesPart first{"part1.csv",
                          {Row(0, 43.00), Row(1, 43.01), Row(2, 43.02), Row(3, 43.03)}};
    // The run-in starts 0.08 off at pattern 2 but is only 0.0005 off at pattern 3, about 0.35 of
    // the combined error 0.00141. No warning is expected, so the join has to be judged at the last
    // run-in row, not at the first.
    rp::TSeriesPart second{
        "part2.csv", {Row(2, 43.10, true), Row(3, 43.0305, true), Row(4, 43.04), Row(5, 43.05)}};
    std::vector<std::string> warnings;
    // The later part is passed first, so the order of the result can't come from the order of the
    // arguments.
    std::vector<rp::TSeriesRow> all = rp::MergeSeriesParts({second, first}, warnings);
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Index, i);
        EXPECT_FALSE(all[i].RunIn);
        // The tolerance is far below the run-in's offsets, so a run-in row kept in place of an own
        // row would fail here.
        EXPECT_NEAR(all[i].Lines[0].Position, 43.0 + 0.01 * static_cast<double>(i), 1e-9) << i;
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // The width moves by 0.02 against a sigma of 0.002 in both rows; these combine to sqrt(2) ×
    // 0.002 = 0.00283, and 0.02 / 0.00283 gives the 7.07 expected in the message. The position at
    // this pattern still agrees, so the width is the value named.
    second.Rows[1].Lines[0].Fwhm = 0.32;  // ten combined errors off at the last run-in row
    warnings.clear();
    rp::MergeSeriesParts({first, second}, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("part2.csv: at pattern 3 its run-in is 7.07 standard errors from "
                               "part1.csv (fwhm_1)"),
              std::string::npos)
        << warnings[0];
}

TEST(SeriesMerge, ReportsGapsAndRefusesMismatchedParts) {
    std::vector<std::string> warnings;
    rp::MergeSeriesParts({{"a.csv", {Row(0, 43), Row(1, 43)}}, {"b.csv", {Row(4, 43), Row(5, 43)}}},
                         warnings);
    // Neither part has a run-in, yet the gap is the sole warning: with patterns missing between
    // the parts, no unchecked join is reported as well.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "patterns 2-3 are missing");
    // Parts fitted without a run-in meet unchecked (in either order of the series).
    for (bool reversed : {false, true}) {
        warnings.clear();
        rp::TSeriesPart a{"a.csv", {Row(0, 43), Row(1, 43)}}, b{"b.csv", {Row(2, 43), Row(3, 43)}};
        // A reversed run hands over 3, 2 and then 1, 0, so the part that continues the other is
        // now a.csv and its first fitted pattern is 1. In order it is b.csv, starting at pattern
        // 2.
        if (reversed) {
            std::swap(a.Rows[0], a.Rows[1]);
            std::swap(b.Rows[0], b.Rows[1]);
            std::swap(a, b);
        }
        rp::MergeSeriesParts({a, b}, warnings);
        ASSERT_EQ(warnings.size(), 1u) << reversed;
        EXPECT_EQ(warnings[0], std::string(reversed ? "a.csv: the join at pattern 1"
                                                    : "b.csv: the join at pattern 2") +
                                   " goes unchecked (the part has no run-in: --overlap 0)");
    }

    // Pattern 1 now comes from both parts, under two different file names.
    rp::TSeriesRow other = Row(1, 43);
    other.File = "elsewhere.xy";
    EXPECT_THROW(
        rp::MergeSeriesParts({{"a.csv", {Row(0, 43), Row(1, 43)}}, {"b.csv", {other}}}, warnings),
        rp::Error);
    // With one line instead of two, this row has fewer columns than the rows of the other part, so
    // they can't share a table.
    rp::TSeriesRow oneLine = Row(2, 43);
    oneLine.Lines.resize(1);
    EXPECT_THROW(
        rp::MergeSeriesParts({{"a.csv", {Row(0, 43), Row(1, 43)}}, {"b.csv", {oneLine}}}, warnings),
        rp::Error);
}

// The picture has a panel per parameter and R_wp; names are escaped.
TEST(SeriesPlot, PanelsOfEveryParameter) {
    std::vector<rp::TSeriesRow> rows = {Row(0, 43), Row(1, 43.1),
                                        Row(2, 0, false, rp::TPatternStatus::Failed),
                                        Row(3, 43.3, false, rp::TPatternStatus::Jump)};
    const std::string svg = rp::SeriesSvg(rows, "scans <a&b>");
    EXPECT_NE(svg.find("scans &lt;a&amp;b&gt;"), std::string::npos);
    size_t panels = 0;
    // Stepping one character past each match keeps the search from finding the same panel again.
    for (size_t p = 0; (p = svg.find("<g>", p)) != std::string::npos; ++p) ++panels;
    // Five parameters for each of the two lines (position, height, fwhm, area, mixing), two
    // background terms and rwp: 13 panels.
    EXPECT_EQ(panels, 2u * 5 + 2 + 1);
    for (const char* name : {">position_1<", ">area_2<", ">bg_1<", ">rwp<"})
        EXPECT_NE(svg.find(name), std::string::npos) << name;
    EXPECT_NE(svg.find("stroke=\"#d00000\""), std::string::npos) << "failed marks";
    EXPECT_NE(svg.find("stroke=\"#e08000\""), std::string::npos) << "jumps";
    EXPECT_NE(rp::SeriesSvg({}, "empty").find("no values"), std::string::npos);
}

// The count is a target, not a promise: 0 to 10 with 5 gives six ticks at a step of 2, and -0.3 to
// 0.25 with 5 gives three at 0.2. Ticks stay inside the range rather than being rounded outwards,
// and an empty range has none.
TEST(SeriesPlot, NiceTicks) {
    struct Case {
        double lo, hi;
        int count;
        std::vector<double> ticks;
    } cases[] = {
        {0, 10, 5, {0, 2, 4, 6, 8, 10}},
        {42.97, 43.33, 4, {43, 43.1, 43.2, 43.3}},
        {-0.3, 0.25, 5, {-0.2, 0, 0.2}},
        {1, 1, 5, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = rp::NiceTicks(c.lo, c.hi, c.count);
        ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << " " << c.hi;
        for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12);
    }
}

TEST(SeriesFiles, NaturalOrder) {
    std::vector<std::string> names = {"p10.txt", "p9.txt",   "p009a.txt", "p1.txt", "q.txt",
                                      "p01.txt", "p100.txt", "p2b.txt",   "p2a.txt"};
    std::sort(names.begin(), names.end(), rp::NaturalLess);
    // Runs of digits compare as numbers, so p9 comes before p10. Where the numbers are equal the
    // rest of the name decides first: p9.txt precedes p009a.txt because '.' sorts before 'a'.
    // Leading zeros count only when all else is equal, which puts p01.txt before p1.txt; without
    // that last rule the two would tie, and std::sort promises no order for ties.
    const std::vector<std::string> expected = {"p01.txt", "p1.txt",   "p2a.txt",
                                               "p2b.txt", "p9.txt",   "p009a.txt",
                                               "p10.txt", "p100.txt", "q.txt"};
    EXPECT_EQ(names, expected);
}

}  // namespace
