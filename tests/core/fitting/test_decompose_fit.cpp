// Decomposition of overlapping maxima: line lookup, table rules, target, calculation, graph.
#include <gtest/gtest.h>

#include <cmath>

#include "../support_tolerance.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"

namespace {

struct TLine {
    double p, i, w;
};

// A table of lines (rows 1..M) written with the separator `sep`.
rp::TStringGrid Table(const std::vector<TLine>& lines, char sep = ',') {
    rp::TStringGrid t = rp::DecomposeTable(sep);
    t.SetRowCount(static_cast<int>(lines.size()) + 1);
    for (size_t k = 0; k < lines.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        t.SetCell(0, r, std::to_string(r));
        t.SetCell(1, r, rp::FormatFixed(lines[k].p, 6, 15, sep));
        t.SetCell(2, r, rp::FormatFixed(lines[k].i, 6, 15, sep));
        t.SetCell(3, r, rp::FormatFixed(lines[k].w, 6, 15, sep));
    }
    return t;
}

// The profile of the lines of `shape` on [a, b] with step h, evaluated by the fit's own
// line functions.
void Profile(rp::TKV_GetXY& xy, const std::string& shape, const std::vector<TLine>& lines, double a,
             double b, double h) {
    rp::TDecomposeFit f;
    f.SetShapeKey(shape);
    f.TableToFunc(Table(lines), static_cast<int>(lines.size()), ',');
    const int n = static_cast<int>(std::lround((b - a) / h));
    for (int i = 0; i <= n; ++i) {
        const double x = a + i * h;
        double y = 0;
        for (int k = 1; k <= static_cast<int>(lines.size()); ++k) y += f.Line(k).GetY_for_X(x);
        xy.AddXY(x, y);
    }
}

double Num(const rp::TStringGrid& t, int c, int r) {
    return rp::ParseNumber(t.Cell(c, r), ',');
}

TEST(DecomposeFit, LinesAndMinimisersByName) {
    rp::TDecomposeFit f;
    EXPECT_EQ(f.FindLine("koshi15", 3)->Name, "Koshi153");
    EXPECT_EQ(f.FindLine("KOSHI", 12)->Name, "Koshi12");
    EXPECT_EQ(f.FindLine("koshi2", 1)->Name, "Koshi21");
    EXPECT_EQ(f.FindLine("Gauss", 7)->Kind(), rp::pkGauss);
    EXPECT_EQ(f.FindLine("koshi15", 12)->Kind(), rp::pkKoshi15);
    EXPECT_EQ(f.FindLine("koshi2", 12)->Kind(), rp::pkKoshi2);
    EXPECT_EQ(f.FindLine("pearson_a", 2)->Name, "Pearson_a2");
    EXPECT_EQ(f.FindLine("voigt", 1), nullptr);
    EXPECT_EQ(f.FindLine("gauss", 13), nullptr);
    EXPECT_THROW(f.SetShapeKey("voigt"), rp::Error);
    EXPECT_EQ(f.ShapeKey(), "koshi15");

    EXPECT_EQ(f.FindMinimiser("opti"), &f.opti);
    EXPECT_EQ(f.FindMinimiser("OPTI46")->Caption, "Метод оптимизации Нелдера-Мида / равный шаг");
    EXPECT_EQ(f.FindMinimiser("opti108"), &f.opti108);
    EXPECT_EQ(f.FindMinimiser("opti39"), nullptr);
    // Every key of the lookup lists names a component.
    for (const auto& m : rp::DecomposeMethods())
        EXPECT_EQ(f.FindMinimiser(m.key) != nullptr, std::string(m.key) != "lm") << m.key;
    for (const auto& s : rp::DecomposeShapes()) EXPECT_NE(f.FindLine(s.key, 1), nullptr);
}

TEST(DecomposeFit, TableToFuncAndBack) {
    rp::TStringGrid t = rp::DecomposeTable(',');
    EXPECT_EQ(t.Cell(0, 0), "Линия№");
    EXPECT_EQ(t.Cell(3, 0), "Полуширина");
    EXPECT_EQ(t.Cell(1, 1), "1,00");
    EXPECT_EQ(t.Cell(3, 1), "3,00");

    rp::TDecomposeFit f;
    f.SetShapeKey("koshi");
    rp::TStringGrid u = Table({{35.6, 400, 0.3}, {36.25, 250.5, 0.25}}, '.');
    f.TableToFunc(u, 2, '.');
    EXPECT_EQ(f.P(2), 36.25);
    EXPECT_EQ(f.I(2), 250.5);
    EXPECT_EQ(f.W(1), 0.3);
    EXPECT_EQ(f.Line(2).Position(), 36.25);
    EXPECT_EQ(f.Line(1).Width_LR(), 0.3);
    EXPECT_EQ(f.Line(2).Name, "Koshi2");

    rp::TStringGrid out = rp::DecomposeTable(',');
    f.FuncToTable(out, ',');
    ASSERT_EQ(out.RowCount(), 3);
    EXPECT_EQ(out.Cell(0, 2), "2");
    EXPECT_EQ(out.Cell(1, 2), "36,25000");
    EXPECT_EQ(out.Cell(2, 2), "250,50000");
    EXPECT_EQ(out.Cell(3, 1), "0,30000");

    // A cell that is not a number (or a zero width) changes nothing.
    rp::TStringGrid bad = u;
    bad.SetCell(2, 2, "abc");
    EXPECT_THROW(f.TableToFunc(bad, 2, '.'), rp::ConvertError);
    bad = u;
    bad.SetCell(3, 2, "0");
    EXPECT_THROW(f.TableToFunc(bad, 2, '.'), rp::Error);
    EXPECT_THROW(f.TableToFunc(u, 3, '.'), rp::ConvertError);  // row 3 is empty
    EXPECT_EQ(f.P(1), 35.6);
    EXPECT_EQ(f.Line(1).Position(), 35.6);
    EXPECT_EQ(f.LineCount(), 2);
}

TEST(DecomposeFit, ExactGaussianGivesZeroTarget) {
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "gauss", {{40, 100, 0.5}}, 38, 42, 0.01);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetShapeKey("gauss");
    f.TableToFunc(Table({{40, 100, 0.5}}), 1, ',');
    f.PrepareData();
    // Zero but for the tails beyond the line's reach (below 1e-10 of its height).
    EXPECT_LT(f.Target({1.0, 1.0, 1.0}), 1e-20);
    // Any other vector misfits; half the intensity leaves a quarter of the squares.
    EXPECT_NEAR(f.Target({1.0, 0.5, 1.0}), 0.25, 1e-12);
}

TEST(DecomposeFit, NothingToFit) {
    rp::TKV_GetXYBuffer zeros({1, 2, 3}, {0, 0, 0});
    rp::TKV_GetXYBuffer empty;
    for (rp::TKV_GetXYBuffer* xy : {&zeros, &empty}) {
        rp::TDecomposeFit f;
        f.SetData(xy);
        rp::TStringGrid t = Table({{2, 1, 1}});
        const rp::TStringGrid before = t;
        std::vector<std::string> memo;
        try {
            f.Calculate(t, 1, rp::TDecomposeOptions(), ',', memo);
            FAIL() << "calculated on nothing";
        } catch (const rp::Error& e) {
            EXPECT_NE(std::string(e.what()).find("разделять нечего"), std::string::npos);
        }
        EXPECT_TRUE(memo.empty());
        EXPECT_EQ(t.Cell(1, 1), before.Cell(1, 1));
        EXPECT_EQ(f.opti.IterCount(), 0);
    }
}

// Two overlapping lines refined from a displaced start by each minimiser: the pattern search
// converges; the simplex and Powell's method (whose first line steps of 4 are far too long
// for factors near 1) may stop early, but their table is never worse than the start.
class DecomposeMethods : public ::testing::TestWithParam<const char*> {};

TEST_P(DecomposeMethods, RefinesTwoLines) {
    const std::string method = GetParam();
    const std::vector<TLine> truth = {{35.6, 400, 0.30}, {36.3, 250, 0.25}};
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi15", truth, 34.5, 37.5, 0.01);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    rp::TStringGrid t = Table({{35.55, 350, 0.35}, {36.35, 200, 0.2}});
    rp::TDecomposeOptions o;
    o.Method = method;
    o.Iterations = 8000;
    o.StartStep = method == "opti46" ? 0.01 : 0.1;
    std::vector<std::string> memo;
    f.TableToFunc(t, 2, ',');
    f.PrepareData();
    const double start = f.Target(std::vector<double>(6, 1.0));
    f.Calculate(t, 2, o, ',', memo);
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0], "********  " + f.FindMinimiser(method)->Caption + "  ********");
    EXPECT_EQ(t.Cell(1, 1), rp::FormatFixed(f.Line(1).Position(), 5, 12, ','));

    // The target of the table as written.
    rp::TDecomposeFit g;
    g.SetData(&xy);
    g.TableToFunc(t, 2, ',');
    g.PrepareData();
    const double end = g.Target(std::vector<double>(6, 1.0));
    EXPECT_LE(end, start * (1 + 1e-6));
    if (method == "opti46") {
        EXPECT_LT(end, start / 2);
    }
    if (method == "opti") {
        EXPECT_LT(end, 1e-4);
        EXPECT_NEAR(Num(t, 1, 1), 35.6, 0.005);
        EXPECT_NEAR(Num(t, 1, 2), 36.3, 0.005);
        EXPECT_NEAR(Num(t, 2, 1), 400, 2);
        EXPECT_NEAR(Num(t, 3, 2), 0.25, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMethods, DecomposeMethods,
                         ::testing::Values("opti", "opti46", "opti108"));

TEST(DecomposeFit, ShortRunKeepsTheBestVector) {
    // A simplex stopped after few evaluations usually ends on a rejected trial point; the
    // table must not be worse than the start.
    const std::vector<TLine> truth = {{35.6, 400, 0.30}, {36.3, 250, 0.25}};
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi", truth, 34.5, 37.5, 0.02);
    for (int iterations : {100, 101, 137, 250}) {
        rp::TDecomposeFit f;
        f.SetData(&xy);
        rp::TStringGrid t = Table({{35.5, 300, 0.4}, {36.4, 300, 0.2}});
        rp::TDecomposeOptions o;
        o.Method = "opti46";
        o.Shape = "koshi";
        o.Iterations = iterations;
        o.Protocol = 1;
        std::vector<std::string> memo;
        f.Calculate(t, 2, o, ',', memo);
        // The protocol: one line per evaluation after the caption line.
        ASSERT_EQ(static_cast<int>(memo.size()), 1 + f.opti46.IterCount());
        EXPECT_EQ(memo[1].rfind("  I=1  E=", 0), 0u);
        double best = 1e300;
        for (size_t i = 1; i < memo.size(); ++i)
            best = std::min(best, rp::ParseNumber(memo[i].substr(memo[i].find("E=") + 2), ','));
        rp::TDecomposeFit g;
        g.SetData(&xy);
        g.SetShapeKey("koshi");
        g.TableToFunc(t, 2, ',');
        g.PrepareData();
        EXPECT_NEAR(g.Target(std::vector<double>(6, 1.0)), best, 2e-5) << iterations;
    }
}

TEST(DecomposeFit, UpdateGraphWithTwelveLines) {
    std::vector<TLine> lines;
    for (int k = 0; k < 12; ++k) lines.push_back({21.0 + 2 * k, 100.0 + k, 0.5});
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi2", lines, 20, 45, 0.05);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetShapeKey("koshi2");
    f.TableToFunc(Table(lines), 12, ',');
    rp::TKV_GetXYBuffer model, residual;
    rp::TKV_GetXYBuffer arrays[12];
    rp::TKV_GetXY* ptrs[12];
    for (int k = 0; k < 12; ++k) ptrs[k] = &arrays[k];
    f.UpdateGraph(model, residual, ptrs);

    const int n = xy.Count();
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(arrays[k].Exp_List_Enable) << k;
        ASSERT_EQ(arrays[k].Count(), 10 * (n - 1)) << k;
        EXPECT_DOUBLE_EQ(arrays[k].GetY(37), f.Line(k + 1).GetY_for_X(arrays[k].GetX(37)));
    }
    EXPECT_DOUBLE_EQ(arrays[0].GetX(3), xy.GetX(0) + 3 * ((xy.GetX(1) - xy.GetX(0)) / 10));
    ASSERT_EQ(model.Count(), n - 1);
    ASSERT_EQ(residual.Count(), n);
    for (int i = 0; i < n - 1; ++i) {
        EXPECT_NEAR(model.GetY(i), xy.GetY(i), 1e-9) << i;
        EXPECT_NEAR(residual.GetY(i), 0, 1e-9) << i;
    }
    EXPECT_EQ(residual.GetY(n - 1), residual.GetY(n - 2));

    // Fewer lines: the others are emptied and leave the selection list.
    f.TableToFunc(Table({{30, 10, 1}, {32, 10, 1}}), 2, ',');
    f.UpdateGraph(model, residual, ptrs);
    EXPECT_EQ(arrays[1].Count(), 10 * (n - 1));
    for (int k = 2; k < 12; ++k) {
        EXPECT_FALSE(arrays[k].Exp_List_Enable) << k;
        EXPECT_EQ(arrays[k].Count(), 0) << k;
    }
    EXPECT_NEAR(
        residual.GetY(200),
        xy.GetY(200) - f.Line(1).GetY_for_X(xy.GetX(200)) - f.Line(2).GetY_for_X(xy.GetX(200)),
        1e-9);
}

TEST(DecomposeFit, UpdateGraphOnShortProfiles) {
    rp::TDecomposeFit f;
    f.SetShapeKey("gauss");
    f.TableToFunc(Table({{10, 5, 1}}), 1, ',');
    rp::TKV_GetXYBuffer model, residual, line;
    rp::TKV_GetXY* ptrs[12] = {&line};

    rp::TKV_GetXYBuffer one({10}, {7});
    f.SetData(&one);
    f.UpdateGraph(model, residual, ptrs);
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line.GetY(0), 5);
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.GetY(0), 5);
    ASSERT_EQ(residual.Count(), 1);
    EXPECT_EQ(residual.GetY(0), 2);

    rp::TKV_GetXYBuffer none;
    f.SetData(&none);
    f.UpdateGraph(model, residual, ptrs);
    EXPECT_EQ(line.Count(), 0);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(residual.Count(), 0);
}

TEST(DecomposeFit, TableCommands) {
    rp::TStringGrid t = rp::DecomposeTable(',');
    for (int m = 2; m <= 12; ++m) {
        rp::AddTableLine(t, "10", "1");
        ASSERT_EQ(t.RowCount(), m + 1);
        EXPECT_EQ(t.Cell(0, m), std::to_string(m));
        EXPECT_EQ(t.Cell(1, m), "1,00");  // the position of the row above
        EXPECT_EQ(t.Cell(2, m), "10");
        EXPECT_EQ(t.Cell(3, m), "1");
    }
    try {
        rp::AddTableLine(t, "10", "1");
        FAIL();
    } catch (const rp::Error& e) {
        EXPECT_STREQ(e.what(), "Больше не лезет....");
    }
    EXPECT_EQ(t.RowCount(), 13);

    // Delete row 2 of three: row 3 moves up, the numbers stay 1, 2.
    rp::TStringGrid u = Table({{1, 10, 1}, {2, 20, 1}, {3, 30, 1}});
    rp::DeleteTableLine(u, 2);
    ASSERT_EQ(u.RowCount(), 3);
    EXPECT_EQ(u.Cell(0, 2), "2");
    EXPECT_EQ(Num(u, 1, 2), 3);
    EXPECT_EQ(Num(u, 2, 2), 30);
    for (int row : {0, 3, -1}) EXPECT_THROW(rp::DeleteTableLine(u, row), rp::Error) << row;
    rp::DeleteTableLine(u, 2);
    try {
        rp::DeleteTableLine(u, 1);  // the only line
        FAIL();
    } catch (const rp::Error& e) {
        EXPECT_STREQ(e.what(), "Не могу удалить!");
    }
}

TEST(DecomposeFit, TableFileKeepsAtMostTheRowLimit) {
    rp::TDecomposeFit f;
    std::vector<TLine> lines;
    for (int k = 0; k < 5; ++k) lines.push_back({30.0 + k, 100.0 * (k + 1), 0.1 * (k + 1)});
    f.SetShapeKey("koshi");
    f.TableToFunc(Table(lines), 5, ',');
    rp::TStringGrid t = rp::DecomposeTable(',');
    f.FuncToTable(t, ',');
    // Saved as numbers, without the header row and the number column.
    const std::string bytes =
        rp::FormatTableFile(t, "Разделение сложных профилей на составляющие",
                            rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers, ',');
    EXPECT_EQ(bytes.find("Линия"), std::string::npos);
    for (int limit : {2, 3, 12}) {
        rp::TStringGrid g = rp::DecomposeTable(',');
        rp::ReadTableFile(g, bytes, rp::toSkipRow0 | rp::toSkipCol0, limit, ',');
        rp::RenumberTable(g);
        const int m = g.RowCount() - 1;
        ASSERT_EQ(m, std::min(limit, 5)) << limit;
        EXPECT_EQ(g.Cell(0, m), std::to_string(m));
        EXPECT_EQ(g.Cell(0, 0), "Линия№");
        EXPECT_EQ(g.Cell(1, 2), "31,000000");
        rp::TDecomposeFit h;
        h.SetShapeKey("koshi");
        h.TableToFunc(g, m, ',');
        EXPECT_EQ(h.I(m), 100.0 * m);
        EXPECT_NEAR(h.W(m), 0.1 * m, 1e-12);
    }
}

// A table of lines read without a window: as many columns as its lines hold numbers, so that
// the extra columns of a shape (right width, exponent, mixing) stay in their lines.
TEST(DecomposeFit, LineTablesReadOneLinePerRow) {
    // A pseudo-Voigt table as the window saves it, five numbers a line.
    rp::TDecomposeFit f;
    f.SetShapeKey("pvoigt_a");
    rp::TStringGrid t = rp::DecomposeTable('.');
    t.SetColCount(6);
    t.SetRowCount(3);
    const std::vector<std::vector<std::string>> rows = {{"35.6", "400", "0.3", "0.4", "0.2"},
                                                        {"36.3", "250", "0.25", "0.3", "0.7"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) t.SetCell(c + 1, r + 1, rows[size_t(r)][size_t(c)]);
    const std::string saved = rp::FormatTableFile(t, "pv", rp::toSkipRow0 | rp::toSkipCol0, '.');
    struct Case {
        const char* what;
        std::string bytes;
        int lines, columns;
        double lastMixing;  // of line 2 in pvoigt_a (NaN: the shape's default)
    } cases[] = {
        {"saved with the shape's columns", saved, 2, 6, 0.7},
        {"three numbers a line", "t\r\n 35.6 400 0.3\r\n 36.3 250 0.25\r\n", 2, 4, 0.5},
        {"ragged lines: free format", "t\r\n 35.6 400\r\n 0.3 36.3\r\n 250 0.25\r\n", 2, 4, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rp::TStringGrid g = rp::DecomposeTable('.');
        rp::ReadLineTable(g, c.bytes, rp::kDecomposeMaxLines + 1, '.');
        EXPECT_EQ(rp::TableLineCount(g), c.lines);
        EXPECT_EQ(g.ColCount(), c.columns);
        f.TableToFunc(g, c.lines, '.');
        EXPECT_EQ(f.P(2), 36.3);
        EXPECT_EQ(f.W(2), 0.25);
        EXPECT_EQ(f.Base(2, 4), c.lastMixing);
    }
}

}  // namespace
