// The shape table and what every shape reports of its curve: derivatives by each parameter,
// the full width at half height and the area, checked against differences, half-height
// crossings and quadrature rather than against the formulas they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "core/model/ShapeTable.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// A line of every kind away from the defaults: left width 0.3, right width 0.55 (symmetric
// kinds take 0.3), exponent 2.2, mixing 0.35.
std::unique_ptr<TKV_GetXY_Func> Sample(const TShapeEntry& e) {
    std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(e.Kind);
    f->SetParam(2, 0.3);
    if (e.Asymmetric) f->SetParam(3, 0.55);
    const int extra = e.Asymmetric ? 4 : 3;
    if (e.ParamCount() > extra) f->SetParam(extra, e.Params.back().Domain == pdUnit ? 0.35 : 2.2);
    f->SetPosition(40);
    f->SetMultiplier(700);
    return f;
}

// The abscissa on one side where the curve falls to half its height (bisection).
double HalfCrossing(TKV_GetXY_Func& f, double direction) {
    double lo = 0, hi = 10;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f.GetY_for_X(f.Position() + direction * mid) > f.Height() / 2 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The integral over the whole axis with t = s / (1 - s^2), Simpson's rule on s in [-1, 1]
// (the ends, where a Cauchy-like tail leaves a finite integrand, taken just inside).
double Integral(TKV_GetXY_Func& f) {
    const int n = 400000;
    const double h = 2.0 / n;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double s = std::clamp(-1 + i * h, -1 + 1e-12, 1 - 1e-12);
        const double t = s / (1 - s * s);
        const double jac = (1 + s * s) / ((1 - s * s) * (1 - s * s));
        sum += (i % 2 ? 4 : (i == 0 || i == n ? 1 : 2)) * f.GetY_for_X(f.Position() + t) * jac;
    }
    return sum * h / 3;
}

}  // namespace

TEST(ShapeTable, RowsMakeTheirFunctions) {
    std::set<std::string> keys;
    std::set<int> kinds;
    for (const TShapeEntry& e : ShapeTable()) {
        SCOPED_TRACE(e.Key);
        EXPECT_TRUE(keys.insert(e.Key).second);
        EXPECT_TRUE(kinds.insert(e.Kind).second);
        EXPECT_EQ(e.Asymmetric, e.Kind >= 256);
        EXPECT_EQ(FindShapeKey(e.Key), &e);
        EXPECT_EQ(FindShape(e.Kind), &e);
        std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(e.Kind);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Kind(), e.Kind);
        EXPECT_EQ(f->Caption(), e.Caption);
        EXPECT_EQ(KindName(e.Kind), e.KindName);
        ASSERT_EQ(f->ParamCount(), e.ParamCount());
        for (int i = 0; i < e.ParamCount(); ++i) {
            const TShapeParam& p = e.Params[static_cast<size_t>(i)];
            EXPECT_EQ(f->ParamName(i), p.Name);
            EXPECT_EQ(f->ParamRole(i), p.Role);
            if (i >= 2) {
                EXPECT_EQ(f->GetParam(i), p.Initial) << p.Name;
            }
        }
    }
    EXPECT_EQ(FindShapeKey("PVOIGT")->Kind, pkPVoigt);
    EXPECT_EQ(FindShapeKey("voigt"), nullptr);
    EXPECT_EQ(FindShape(6), nullptr);
    // The choosers' texts of the kinds the program always had.
    const std::vector<std::string> lineTexts = {"Гаусс", "Коши", "Коши^1.5 (промежуточный)",
                                                "Коши^2 (модифицированный)"};
    for (size_t i = 0; i < lineTexts.size(); ++i) EXPECT_EQ(ShapeTable()[i].LineText, lineTexts[i]);
    EXPECT_STREQ(FindShape(pkPirson)->ModelText, "Симметричный Пирсон");
    EXPECT_STREQ(FindShape(pkPirson_A)->ModelText, "Асимметричный Пирсон");
}

TEST(ShapeTable, DerivativesAgreeWithDifferences) {
    for (const TShapeEntry& e : ShapeTable()) {
        SCOPED_TRACE(e.Key);
        std::unique_ptr<TKV_GetXY_Func> f = Sample(e);
        ASSERT_TRUE(e.Derivatives);
        std::vector<double> d(static_cast<size_t>(e.ParamCount()));
        // Not at the centre itself, where the sides of an asymmetric shape meet with different
        // curvatures and a difference quotient straddles them.
        for (double x : {39.2, 39.85, 39.999, 40.1, 40.7, 41.9}) {
            ASSERT_TRUE(f->ParamDerivatives(x, d.data()));
            for (int i = 0; i < e.ParamCount(); ++i) {
                const double v = f->GetParam(i), h = 1e-6 * std::max(1.0, std::fabs(v));
                f->SetParam(i, v + h);
                const double up = f->GetY_for_X(x);
                f->SetParam(i, v - h);
                const double down = f->GetY_for_X(x);
                f->SetParam(i, v);
                const double numeric = (up - down) / (2 * h);
                EXPECT_NEAR(d[static_cast<size_t>(i)], numeric,
                            1e-5 * std::max(1.0, std::fabs(numeric)))
                    << "x=" << x << " " << e.Params[static_cast<size_t>(i)].Name;
            }
        }
    }
    TKV_GetXY_Profile_Main compound;  // no closed form: callers take differences
    double d[2] = {7, 7};
    EXPECT_FALSE(compound.ParamDerivatives(1, d));
    EXPECT_EQ(d[0], 7);
    EXPECT_TRUE(std::isnan(compound.Fwhm()));
}

TEST(ShapeTable, WidthAndAreaOfTheCurve) {
    for (const TShapeEntry& e : ShapeTable()) {
        SCOPED_TRACE(e.Key);
        std::unique_ptr<TKV_GetXY_Func> f = Sample(e);
        EXPECT_EQ(f->Centre(), 40);
        EXPECT_EQ(f->Height(), 700);
        const double fwhm = HalfCrossing(*f, -1) + HalfCrossing(*f, 1);
        EXPECT_TRUE(NearRel(f->Fwhm(), fwhm, 1e-12));
        EXPECT_TRUE(NearRel(f->Area(), Integral(*f), 1e-7));
    }
    // The stored constant 0.6931 makes the half-height width of a Gauss a little narrower
    // than its Width parameter; the pseudo-Voigt's width is its half-height width exactly.
    TKV_GetXY_Gauss g;
    g.SetWidth_LR(0.3);
    EXPECT_NEAR(g.Fwhm(), 0.3 * std::sqrt(std::log(2.0) / 0.6931), 1e-15);
    TKV_GetXY_PVoigt v;
    v.SetWidth_LR(0.3);
    v.SetMixing(0.8);
    EXPECT_NEAR(v.Fwhm(), 0.3, 1e-15);
    EXPECT_NEAR(v.Shape(0.15), 0.5, 1e-15);
    // A Pearson VII of exponent 1/2 or less has no finite area.
    TKV_GetXY_Pirson p;
    p.SetWidth_LR(1);
    p.SetDegree(0.5);
    EXPECT_TRUE(std::isinf(p.Area()));
}
