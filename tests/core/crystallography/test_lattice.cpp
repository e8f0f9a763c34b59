// Lattices: spacings against the metric tensor, derivatives against differences, the
// reflections of a range, and the phase files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/crystallography/HexSpacing.h"
#include "core/crystallography/Lattice.h"
#include "core/crystallography/Phases.h"

namespace {

// Degrees to radians, for the cell angle given in degrees.
constexpr double kDeg = 3.14159265358979323846 / 180;

// 1/d² = h^T G^-1 h from the real metric tensor of the cell's edges and angle (independent
// of the per-system formulas).
double ByMetric(const rp::TCell& c, const rp::THkl& r) {
    // Works for every system because the accessors also supply what a cell was not given: a cubic
    // cell made from one number has to report b = c = a and beta = 90°.
    const double a = c.A(), b = c.B(), cc = c.C(), be = c.Beta() * kDeg;
    const double g[3][3] = {
        {a * a, 0, a * cc * std::cos(be)}, {0, b * b, 0}, {a * cc * std::cos(be), 0, cc * cc}};
    // The product a·b·cos 120° with b = a, that is -a²/2. Other systems have a right angle here
    // and get zero.
    const double hex = c.System == rp::csHexagonal ? -0.5 * a * a : 0;  // gamma = 120°
    double G[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) G[i][j] = g[i][j];
    // Both mirrored entries are set, since the tensor has to stay symmetric.
    G[0][1] = G[1][0] = hex;
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) -
                       G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices give the cofactors their signs without a separate factor, and
            // taking rows from j and columns from i does the transposing. For i = 0, j = 1 this
            // yields (G[2][1]·G[0][2] - G[2][2]·G[0][1]) / det.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
        }
    const double h[3] = {double(r.H), double(r.K), double(r.L)};
    double q = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += h[i] * inv[i][j] * h[j];
    // For the cubic cell of 4.359 and 1 0 0 this is 1/19.0009, about 0.0526.
    return q;
}

// One cell for each system tested, with the parameters in the order a, b, c, beta and those fixed
// by symmetry left out. Tests pick cells by position (0 cubic, 2 hexagonal, 4 monoclinic), so new
// ones belong at the end.
const std::vector<rp::TCell> kCells = {
    rp::MakeCell(rp::csCubic, {4.359}),
    rp::MakeCell(rp::csTetragonal, {3.8, 9.6}),
    rp::MakeCell(rp::csHexagonal, {2.669, 4.924}),
    rp::MakeCell(rp::csOrthorhombic, {4.1, 5.7, 7.3}),
    rp::MakeCell(rp::csMonoclinic, {5.1, 6.2, 7.4, 104.5}),
};
// The pair 2 0 1 and -2 0 1 differs only in the sign of h·l, which matters in the monoclinic cell,
// and 1 -1 3 exercises the h·k term of the hexagonal one.
const std::vector<rp::THkl> kHkl = {{1, 0, 0},  {1, 1, 1},  {2, 0, 1},
                                    {-2, 0, 1}, {1, -1, 3}, {0, 3, 2}};

TEST(Lattice, SpacingsAgreeWithTheMetricTensor) {
    for (const rp::TCell& c : kCells)
        for (const rp::THkl& r : kHkl)
            EXPECT_NEAR(rp::InverseSpacingSquared(c, r), ByMetric(c, r), 1e-12)
                << rp::CrystalSystemKey(c.System) << " " << rp::HklText(r);
    // The hexagonal formula is the calculator's.
    const rp::TCell hex = rp::MakeCell(rp::csHexagonal, {2.95, 4.686});
    for (const rp::THkl& r : kHkl) {
        const rp::TCalcDtResult calc = rp::CalcDt(r.H, r.K, r.L, 2.95, 4.686, 1.54178, '.');
        EXPECT_NEAR(rp::Spacing(hex, r), calc.D, 1e-12);
        // The angle is compared only where the calculator reports one; the spacing is compared for
        // all.
        if (calc.HasTwoTheta) {
            EXPECT_NEAR(rp::TwoTheta(hex, r, 1.54178), calc.TwoTheta, 1e-9);
        }
    }
    // 0 0 0 has no spacing, and the answer is NaN, not an exception.
    EXPECT_TRUE(std::isnan(rp::Spacing(kCells[0], {0, 0, 0})));
    // Here d = 4.359/√3 = 2.517, so λ/2d = 9/5.033 = 1.79 and no angle has such a sine.
    EXPECT_TRUE(std::isnan(rp::TwoTheta(kCells[0], {1, 1, 1}, 9.0)));  // λ/2d > 1
    EXPECT_NEAR(rp::TwoTheta(kCells[0], {1, 1, 1}, 1.540562), 35.645, 5e-4);
}

TEST(Lattice, DerivativesAgreeWithDifferences) {
    for (const rp::TCell& c : kCells)
        for (const rp::THkl& r : kHkl) {
            // Sized for the system with the most parameters; the loop below reads just the first
            // ParamCount() entries.
            double dq[rp::kMaxCellParams], dt[rp::kMaxCellParams];
            rp::InverseSpacingSquared(c, r, dq);
            const double tt = rp::TwoTheta(c, r, 1.2, dt);
            for (int j = 0; j < c.ParamCount(); ++j) {
                rp::TCell up = c, down = c;
                // The step is relative, so it suits an edge of 2.669 and an angle of 104.5 alike.
                // As beta is held in degrees, its derivative is per degree.
                const double h = 1e-6 * c.Params[j];
                up.Params[j] += h;
                down.Params[j] -= h;
                const double nq =
                    (rp::InverseSpacingSquared(up, r) - rp::InverseSpacingSquared(down, r)) /
                    (2 * h);
                // The tolerance is relative for derivatives above 1 in size and absolute below, so
                // values near zero do not demand impossible precision.
                EXPECT_NEAR(dq[j], nq, 1e-6 * std::max(1.0, std::fabs(nq)))
                    << rp::CrystalSystemKey(c.System) << " " << rp::HklText(r) << " " << j;
                // An unreachable angle has no derivative to compare; the check of 1/d² has already
                // been made by then.
                if (std::isnan(tt)) continue;
                const double nt = (rp::TwoTheta(up, r, 1.2) - rp::TwoTheta(down, r, 1.2)) / (2 * h);
                EXPECT_NEAR(dt[j], nt, 1e-5 * std::max(1.0, std::fabs(nt)));
            }
        }
}

// Turns reflections into text so that a failed comparison prints readable lists. The order is kept
// and therefore checked too.
std::vector<std::string> Texts(const std::vector<rp::THkl>& v) {
    std::vector<std::string> out;
    for (const rp::THkl& r : v) out.push_back(rp::HklText(r));
    return out;
}

TEST(Lattice, ReflectionsOfARange) {
    const double cu = 1.540562;
    // The upper limit is tight: 4 0 0 lies at 2θ = 89.96° and is kept, while the next permitted
    // line, 3 3 1, would come at 100.8°.
    EXPECT_EQ(Texts(rp::GenerateReflections(kCells[0], cu, 31, 90, rp::abF)),
              (std::vector<std::string>{"1 1 1", "2 0 0", "2 2 0", "3 1 1", "2 2 2", "4 0 0"}));
    // The list runs by angle, not by index: 0 0 2 at 36.5° precedes 1 0 0 at 38.9°. 1 1 1 would
    // fall at 73.5°, inside the range, and is missing because of the absence rule.
    EXPECT_EQ(Texts(rp::GenerateReflections(kCells[2], cu, 31, 90, rp::abHcp)),
              (std::vector<std::string>{"0 0 2", "1 0 0", "1 0 1", "1 0 2", "1 0 3", "1 1 0",
                                        "0 0 4", "1 1 2", "2 0 0", "2 0 1"}));
    // Without absences the cubic cell has every sum of three squares; the body-centred keeps
    // the even sums.
    EXPECT_EQ(Texts(rp::GenerateReflections(rp::MakeCell(rp::csCubic, {3}), cu, 0, 80)),
              (std::vector<std::string>{"1 0 0", "1 1 0", "1 1 1", "2 0 0", "2 1 0", "2 1 1"}));
    // The sums kept are 2, 4 and 6. The next even one, 8 for 2 2 0, lies near 93° and beyond the
    // limit of 80°.
    EXPECT_EQ(Texts(rp::GenerateReflections(rp::MakeCell(rp::csCubic, {3}), cu, 0, 80, rp::abI)),
              (std::vector<std::string>{"1 1 0", "2 0 0", "2 1 1"}));
    // Monoclinic h 0 l and h 0 -l are two lines.
    const std::vector<std::string> mono = Texts(rp::GenerateReflections(kCells[4], cu, 10, 40));
    // With beta = 104.5° the two lines are well apart: 1 0 -1 near 19.1° and 1 0 1 near 24.3°, so
    // neither may be dropped as an equivalent of the other.
    EXPECT_NE(std::find(mono.begin(), mono.end(), "1 0 1"), mono.end());
    EXPECT_NE(std::find(mono.begin(), mono.end(), "1 0 -1"), mono.end());
    // An index can run to about 2a/λ = 2·900/0.1 = 18000 along each axis, far too many triples to
    // list, so the call throws.
    EXPECT_THROW(rp::GenerateReflections(rp::MakeCell(rp::csCubic, {900}), 0.1, 0, 170), rp::Error);
    // An edge whose index bound lies beyond the integers is refused the same way (not taken
    // for a cell without reflections).
    for (const double a : {3e9, 1e12, 1e300})
        EXPECT_THROW(rp::GenerateReflections(rp::MakeCell(rp::csCubic, {a}), 1.54, 20, 30),
                     rp::Error)
            << a;
}

TEST(Phases, ReadsCellsListsSharingAndFixedParameters) {
    // The text mixes what the reader must put up with: a comment line and a trailing comment, a
    // blank line, spaces around the equals sign, and a carriage return before the line feed. The
    // exclamation mark after a value fixes that parameter, and "= 1 1 2" after a reflection makes
    // it share with another.
    const std::vector<rp::TPhase> p = rp::ParsePhases(
        "# two phases\n"
        "SiC cubic a=4.35 : 1 1 1, 2 2 0,3 1 1   # listed\n"
        "\n"
        "Zn  hexagonal a = 2.67 c=4.924! : 0 0 2, 1 1 2, 2 0 0 = 1 1 2\r\n"
        "Fe cubic a=2.87 absences=I\n",
        "phases.txt");
    // Fatal on a mismatch, since the checks below index the phases.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].Name, "SiC");
    EXPECT_EQ(p[0].Cell.System, rp::csCubic);
    EXPECT_DOUBLE_EQ(p[0].Cell.A(), 4.35);
    EXPECT_EQ(p[0].Lines.size(), 3u);
    EXPECT_EQ(p[1].Cell.C(), 4.924);
    // The flags follow the parameters of the system, so for a hexagonal cell 0 is a and 1 is c.
    EXPECT_FALSE(p[1].Fixed[0]);
    EXPECT_TRUE(p[1].Fixed[1]);
    // The link is an index into the phase's own list: 1 1 2 stands at position 1. A reflection
    // that shares with none holds -1.
    EXPECT_EQ(p[1].Lines[2].SharedWith, 1);
    EXPECT_EQ(p[1].Lines[1].SharedWith, -1);
    // Comment and blank lines are counted, so the number matches what an editor shows.
    EXPECT_EQ(p[1].SourceLine, 4);
    // A copy, because the generated lines are written into the phase itself; p[2] stays without
    // lines for the look-up further down.
    rp::TPhase fe = p[2];
    EXPECT_FALSE(fe.Listed);
    EXPECT_EQ(fe.Absences, rp::abI);
    rp::GeneratePhaseLines(fe, 1.540562, 40, 90);
    EXPECT_EQ(Texts({fe.Lines[0].Hkl, fe.Lines[1].Hkl, fe.Lines[2].Hkl}),
              (std::vector<std::string>{"1 1 0", "2 0 0", "2 1 1"}));
    // The first line of this cell, 1 1 0, lies near 44.6°, so the range of 10 to 20° is empty.
    // Here that is an error, unlike in PhaseReflections below.
    EXPECT_THROW(rp::GeneratePhaseLines(fe, 1.540562, 10, 20), rp::Error);

    // The reflections of a range at the cells: the listed ones within it, the generated ones,
    // and a generated phase with none there is none (no error).
    const std::vector<rp::TReflection> r = rp::PhaseReflections(p, 1.540562, 35, 45);
    std::vector<std::string> found;
    for (const rp::TReflection& x : r) {
        // Phase is an index into the list passed in, which leads back to the cell that the angle
        // came from.
        EXPECT_NEAR(x.TwoTheta, rp::TwoTheta(p[size_t(x.Phase)].Cell, x.Hkl, 1.540562), 1e-12);
        found.push_back(std::to_string(x.Phase) + ": " + rp::HklText(x.Hkl));
    }
    // The lines lie at about 35.7°, 36.5° and 44.6°. The other listed ones fall outside the range;
    // 2 2 0 of SiC, for one, is near 60°.
    EXPECT_EQ(found, (std::vector<std::string>{"0: 1 1 1", "1: 0 0 2", "2: 1 1 0"}));
    EXPECT_TRUE(rp::PhaseReflections({p[2]}, 1.540562, 10, 20).empty());
}

// Files of the size a phase file may have: a quarter of a million reflections each sharing
// with the first, and two hundred thousand phases, read (and a repeated one found) in moments.
TEST(Phases, LongListsAndManyPhases) {
    std::string list = "Big cubic a=4 : 1 0 0";
    // Since l starts at 1, the opening 1 0 0 is not produced again. The loops add 64·64·64 =
    // 262144 reflections, which makes 262145 with it.
    for (int h = 1; h <= 64; ++h)
        for (int k = 0; k < 64; ++k)
            for (int l = 1; l <= 64; ++l)
                list += ", " + std::to_string(h) + " " + std::to_string(k) + " " +
                        std::to_string(l) + " = 1 0 0";
    const std::vector<rp::TPhase> big = rp::ParsePhases(list, "big.txt");
    ASSERT_EQ(big[0].Lines.size(), 262145u);
    EXPECT_EQ(big[0].Lines.back().SharedWith, 0);
    EXPECT_EQ(rp::HklText(big[0].Lines.back().Hkl), "64 63 64");

    std::string many;
    for (int n = 0; n < 200000; ++n) many += "P" + std::to_string(n) + " cubic a=4\n";
    EXPECT_EQ(rp::ParsePhases(many, "many.txt").size(), 200000u);

    const struct {
        std::string text, message;
    } repeated[] = {
        {list + ", 40 40 40", "phases.txt, строка 1: отражение 40 40 40 указано дважды"},
        {many + "P7 cubic a=5", "phases.txt, строка 200001: фаза «P7» уже задана в строке 8"},
    };
    for (const auto& c : repeated) {
        try {
            rp::ParsePhases(c.text, "phases.txt");
            ADD_FAILURE() << c.message;
        } catch (const rp::Error& e) {
            // Compares the whole message, so the file name, line number and wording are all fixed
            // here.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(Phases, BadLinesAreNamedWithTheirCause) {
    // The fragments mark fine distinctions. An empty text is reported without a line number, as
    // there is no line to blame. 3,61 earns a hint to write 3.61, but 3,6,1 does not, having two
    // commas. Sharing goes one step deep: 2 2 0 may not point to 2 0 0 when that already points to
    // 1 1 1. An angle of exactly 180° is outside the permitted range.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "phases.txt: в файле нет ни одной фазы"},
        {"SiC", "phases.txt, строка 1: ожидается «ИМЯ СИСТЕМА a=…»"},
        {"SiC cubik a=4", "неизвестная система «cubik»"},
        {"SiC cubic", "для системы cubic нужен параметр a"},
        {"Zn hexagonal a=2.6", "нужен параметр c"},
        {"SiC cubic a=4 c=5", "параметр «c» не задаётся для системы cubic"},
        {"SiC cubic a=4 a=5", "параметр a задан дважды"},
        {"SiC cubic a=x", "значение «x» параметра a не является числом"},
        {"Cu cubic a=3,61",
         "«3,61» параметра a не является числом: дробную часть отделяет точка (3.61)"},
        {"Cu cubic a=3,6,1", "«3,6,1» параметра a не является числом"},
        {"SiC cubic a=-4", "параметр a должен быть положительным числом"},
        {"M monoclinic a=1 b=2 c=3 beta=180", "угол beta должен быть между 0 и 180°"},
        {"SiC cubic a=4 absences=Q", "неизвестное правило погасаний «Q»"},
        {"SiC cubic a=4 4", "ожидается ИМЯ=ЗНАЧЕНИЕ вместо «4»"},
        {"SiC cubic a=4 : 1 1", "«1 1» не является тройкой целых h k l"},
        {"SiC cubic a=4 : 1 1 1,, 2 0 0", "пустой элемент в списке отражений"},
        {"SiC cubic a=4 : 0 0 0", "отражение 0 0 0 недопустимо"},
        {"SiC cubic a=4 : 1 1 1, 1 1 1", "отражение 1 1 1 указано дважды"},
        {"SiC cubic a=4 : 1 1 1 = 2 0 0", "отражения 2 0 0 нет в списке фазы"},
        {"SiC cubic a=4 : 1 1 1 = 1 1 1", "ссылается на себя"},
        {"SiC cubic a=4 : 1 1 1, 2 0 0 = 1 1 1, 2 2 0 = 2 0 0", "само берёт ширину у другого"},
        {"SiC cubic a=4 : 1 1 1 = x", "после «=» ожидается h k l"},
        {"A cubic a=4\n\nA cubic a=5", "phases.txt, строка 3: фаза «A» уже задана в строке 1"},
    };
    for (const auto& c : cases) {
        try {
            rp::ParsePhases(c.text, "phases.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rp::Error& e) {
            // A fragment is enough, so most cases leave out the file and line prefix; the text
            // that was read is printed on failure to identify the case.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

}  // namespace
