#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/model/UKV_GetXY_Func.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Sets the width of any kind through its parameter table (symmetric: one width, asymmetric:
// both), the way generic code such as the modelling window does.
void SetWidths(TKV_GetXY_Func& f, double left, double right) {
    if (f.Kind() < 256) {
        f.SetParam(2, left);
    } else {
        f.SetParam(2, left);
        f.SetParam(3, right);
    }
}

}  // namespace

TEST(ProfileFunctions, GaussUsesTheStoredConstant) {
    TKV_GetXY_Gauss g;
    g.SetWidth_LR(2);
    g.SetPosition(10);
    g.SetMultiplier(100);
    EXPECT_EQ(g.GetY_for_X(10), 100);
    EXPECT_DOUBLE_EQ(g.GetY_for_X(11), 100 * std::exp(-0.6931));
    EXPECT_NEAR(g.GetY_for_X(11), 50.0024, 1e-4);
    EXPECT_EQ(g.CalcY(11), g.GetY_for_X(11));
    EXPECT_EQ(g.CoefLeft(), 0.6931);  // 0.6931 / (2/2)^2, not ln 2
}

TEST(ProfileFunctions, HalfHeightOfEveryFamilyWithWidthTwo) {
    // Value at t = +-W/2: the four-decimal constants give 0.5 only to about four digits.
    struct Case {
        int kind;
        double expected;
        double tol;
    } cases[] = {
        {pkGauss, std::exp(-0.6931), 1e-15},
        {pkKoshi, 0.5, 0},
        {pkKoshi15, 1 / std::pow(1.5874, 1.5), 1e-15},
        {pkKoshi2, 1 / (1.4142 * 1.4142), 1e-15},
        {pkPirson, 0.5, 1e-15},
    };
    for (const Case& c : cases) {
        for (int asym = 0; asym < 2; ++asym) {
            std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(c.kind + 256 * asym);
            ASSERT_TRUE(f);
            SetWidths(*f, 2, 2);
            for (double t : {-1.0, 1.0}) {
                EXPECT_NEAR(f->Shape(t), c.expected, c.tol) << f->Caption() << " t=" << t;
                EXPECT_NEAR(f->Shape(t), 0.5, 5e-5) << f->Caption();
            }
        }
    }
    TKV_GetXY_Koshi2 k2;
    k2.SetWidth_LR(2);
    EXPECT_NEAR(k2.Shape(1), 0.50001, 5e-6);
}

TEST(ProfileFunctions, PearsonVIIDegreeRecomputesTheCoefficients) {
    TKV_GetXY_Pirson p;
    TKV_GetXY_Koshi k;
    p.SetWidth_LR(0.8);
    k.SetWidth_LR(0.8);
    p.SetPosition(30);
    k.SetPosition(30);
    p.SetDegree(1);
    for (double x = 28; x <= 32; x += 0.05) EXPECT_NEAR(p.GetY_for_X(x), k.GetY_for_X(x), 1e-15);
    p.SetDegree(10);
    EXPECT_NEAR(p.GetY_for_X(30.4), 0.5, 1e-14);
    EXPECT_NEAR(p.GetY_for_X(29.6), 0.5, 1e-14);
    EXPECT_EQ(p.GetParam(3), 10);

    // The symmetric form re-assigns Width_LR (both sides follow it); the asymmetric form
    // recomputes each side from its own width.
    p.SetWidth_Left(3);  // not a published width of the symmetric kind
    p.SetDegree(2);
    EXPECT_EQ(p.Width_Left(), 0.8);
    EXPECT_EQ(p.CoefLeft(), p.CoefRight());
    TKV_GetXY_Pirson_A pa;
    pa.SetWidth_Left(1);
    pa.SetWidth_Right(3);
    pa.SetParam(4, 2.5);  // Degree is index 4 of the asymmetric form
    EXPECT_EQ(pa.Degree(), 2.5);
    EXPECT_EQ(pa.Width_Left(), 1);
    EXPECT_EQ(pa.Width_Right(), 3);
    EXPECT_NEAR(pa.Shape(-0.5), 0.5, 1e-14);
    EXPECT_NEAR(pa.Shape(1.5), 0.5, 1e-14);
}

TEST(ProfileFunctions, AsymmetricSidesAndTheSideRule) {
    TKV_GetXY_Koshi_A a;
    a.SetWidth_Left(1);
    a.SetWidth_Right(3);
    EXPECT_DOUBLE_EQ(a.Shape(-0.5), 0.5);
    EXPECT_DOUBLE_EQ(a.Shape(1.5), 0.5);
    EXPECT_EQ(a.Shape(0), 1);

    // T = 0 and T < 0 take the left coefficient, T > 0 the right one: with a left width of
    // 1 and a right width of 3 set directly, the symmetric Cauchy still uses the left side
    // everywhere while the symmetric Pearson VII switches at T > 0.
    TKV_GetXY_Koshi k;
    k.SetWidth_Left(1);
    k.SetWidth_Right(3);
    EXPECT_DOUBLE_EQ(k.Shape(1.5), 1 / (1 + 4 * 2.25));
    TKV_GetXY_Pirson p;
    p.SetWidth_Left(1);
    p.SetWidth_Right(3);
    EXPECT_DOUBLE_EQ(p.Shape(1.5), 0.5);
    EXPECT_DOUBLE_EQ(p.Shape(-0.5), 0.5);
}

TEST(ProfileFunctions, SettingRules) {
    // Coefficients are not computed at creation: a new Gauss is exp(-t^2).
    TKV_GetXY_Gauss fresh;
    EXPECT_EQ(fresh.CoefLeft(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.Shape(1.5), std::exp(-2.25));
    EXPECT_EQ(fresh.Width_LR(), 1.0);
    EXPECT_EQ(fresh.Multiplier(), 1.0);

    TKV_GetXY_Gauss_A g;
    g.SetWidth_Left(0.5);
    g.SetWidth_Right(2);
    g.SetPosition(40);  // range from the widths current now
    EXPECT_EQ(g.RangeMin(), 39);
    EXPECT_EQ(g.RangeMax(), 44);
    g.SetWidth_Right(5);  // a width alone does not move the range
    EXPECT_EQ(g.RangeMax(), 44);
    g.SetParam(0, 41);  // the parameter table writes through the same rules
    EXPECT_EQ(g.RangeMax(), 51);
    EXPECT_EQ(g.Position(), 41);

    TKV_GetXY_Koshi15 k;
    k.SetWidth_LR(4);
    EXPECT_EQ(k.Width_Left(), 4);
    EXPECT_EQ(k.Width_Right(), 4);
    EXPECT_EQ(k.CoefLeft(), 0.5874 / 4);
    EXPECT_EQ(k.CoefRight(), 0.5874 / 4);
    k.SetMultiplier(7);
    EXPECT_EQ(k.CoefLeft(), 0.5874 / 4);  // the height only stores
}

TEST(ProfileFunctions, ZeroWidthOrDegreeIsRefusedAndChangesNothing) {
    for (int code : ProfileKindCodes()) {
        std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(code);
        SetWidths(*f, 2, 2);
        EXPECT_THROW(f->SetParam(2, 0), Error) << code;
        EXPECT_THROW(f->SetWidth_LR(0), Error) << code;
        EXPECT_THROW(f->SetWidth_Right(0), Error) << code;
        EXPECT_EQ(f->Width_Left(), 2) << code;
        EXPECT_EQ(f->Width_Right(), 2) << code;
        EXPECT_TRUE(std::isfinite(f->Shape(0.3))) << code;
    }
    try {
        TKV_GetXY_Koshi k;
        k.SetWidth_LR(0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Полуширина профиля не может быть равна нулю");
    }
    TKV_GetXY_Pirson p;
    p.SetDegree(3);
    EXPECT_THROW(p.SetDegree(0), Error);
    EXPECT_EQ(p.Degree(), 3);
    TKV_GetXY_Pirson_A pa;
    EXPECT_THROW(pa.SetParam(4, 0), Error);
    EXPECT_EQ(pa.Degree(), 1);
}

TEST(ProfileFunctions, KindTableCaptionsAndParameterLayouts) {
    struct Case {
        int code;
        const char* caption;
        const char* kindName;
        std::vector<std::string> names;
        std::vector<int> roles;
    };
    const std::vector<std::string> sym = {"Position", "Multiplier", "Width"};
    const std::vector<std::string> asym = {"Position", "Multiplier", "Width_Left", "Width_Right"};
    const Case cases[] = {
        {1, "Симметричный Гаусс", "Симметричный Гауcс", sym, {2, 1, 3}},
        {2, "Симметричный Коши", "Симметричный Коши", sym, {2, 1, 3}},
        {3, "Симметричный промежуточный Коши", "Симметричный промежуточный Коши", sym, {2, 1, 3}},
        {4,
         "Симметричный модифицированный Коши",
         "Симметричный модифицированный Коши",
         sym,
         {2, 1, 3}},
        {5,
         "Cимметричный Пирсон VII",
         "Симметричный Пирсон VII",
         {"Position", "Multiplier", "Width", "Degree"},
         {2, 1, 3, 3}},
        {257, "Асимметричный Гаусс", "Асимметричный Гаусс", asym, {2, 1, 4, 5}},
        {258, "Асимметричный Коши", "Асимметричный Коши", asym, {2, 1, 4, 5}},
        {259,
         "Асимметричный промежуточный Коши",
         "Асимметричный промежуточный Коши",
         asym,
         {2, 1, 4, 5}},
        {260,
         "Асимметричный модифицированный Коши",
         "Асимметричный модифицированный Коши",
         asym,
         {2, 1, 4, 5}},
        {261,
         "Асимметричный Пирсон VII",
         "Асимметричный Пирсон VII",
         {"Position", "Multiplier", "Width_Left", "Width_Right", "Degree"},
         {2, 1, 4, 5, 3}},
    };
    for (const Case& c : cases) {
        TKV_GetXY_Func* f = nullptr;
        ASSERT_TRUE(CreateProfileFunction(c.code, f)) << c.code;
        std::unique_ptr<TKV_GetXY_Func> owned(f);
        EXPECT_EQ(f->Kind(), c.code);
        EXPECT_EQ(f->Caption(), c.caption);
        EXPECT_EQ(KindName(c.code), c.kindName);
        EXPECT_EQ(f->KindName(), c.kindName);
        ASSERT_EQ(f->ParamCount(), static_cast<int>(c.names.size())) << c.code;
        for (int i = 0; i < f->ParamCount(); ++i) {
            EXPECT_EQ(f->ParamName(i), c.names[static_cast<size_t>(i)]) << c.code;
            EXPECT_EQ(f->ParamRole(i), c.roles[static_cast<size_t>(i)]) << c.code;
            EXPECT_EQ(f->ParamMode(i), 1);
            EXPECT_EQ(f->ParamStep(i), 1.0);
        }
        // Every index round-trips; one past the table reads 0 and ignores writes.
        for (int i = 0; i < f->ParamCount(); ++i) {
            f->SetParam(i, 1.5 + i);
            EXPECT_EQ(f->GetParam(i), 1.5 + i) << c.code << " index " << i;
        }
        f->SetParam(f->ParamCount(), 9);
        EXPECT_EQ(f->GetParam(f->ParamCount()), 0);
        EXPECT_EQ(f->GetParam(-1), 0);
    }
    // The Latin letters: "C" opening the Pearson caption, "c" inside the Gauss kind name.
    EXPECT_EQ(std::string(TKV_GetXY_Pirson().Caption()).substr(0, 1), "C");
    EXPECT_NE(KindName(1), TKV_GetXY_Gauss().Caption());
    EXPECT_NE(KindName(1).find("уcс"), std::string::npos);

    TKV_GetXY_Func* untouched = reinterpret_cast<TKV_GetXY_Func*>(0x1);
    EXPECT_FALSE(CreateProfileFunction(6, untouched));
    EXPECT_EQ(untouched, reinterpret_cast<TKV_GetXY_Func*>(0x1));
    EXPECT_FALSE(CreateProfileFunction(0));
    EXPECT_FALSE(CreateProfileFunction(256));
    EXPECT_EQ(KindName(6), "Неизвестный тип данных");
    EXPECT_EQ(KindName(0), "Неизвестный тип данных");
}

TEST(ProfileFunctions, BatchEvaluationEqualsPointByPoint) {
    std::vector<double> x;
    for (int i = 0; i < 1001; ++i) x.push_back(35 + i * 0.01);
    x.push_back(40);  // exactly at the position: left side
    for (int code : ProfileKindCodes()) {
        std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(code);
        SetWidths(*f, 0.7, 1.9);
        f->SetPosition(40);
        f->SetMultiplier(250);
        if (f->ParamCount() == 4 && code < 256) f->SetParam(3, 1.7);
        if (f->ParamCount() == 5) f->SetParam(4, 2.3);
        std::vector<double> y;
        f->EvaluateBatch(x, y);
        std::vector<double> acc(x.size(), 1.0);
        f->AccumulateBatch(x, acc);
        for (size_t i = 0; i < x.size(); ++i) {
            double expected = f->GetY_for_X(x[i]);
            ASSERT_EQ(y[i], expected) << code << " x=" << x[i];
            ASSERT_EQ(acc[i], 1.0 + expected) << code;
            ASSERT_EQ(expected, f->Multiplier() * f->Shape(x[i] - f->Position()));
        }
    }
}

TEST(ProfileFunctions, CompoundProfileAppliesItsOwnPositionTwice) {
    TKV_GetXY_Profile_Main empty;
    EXPECT_EQ(empty.GetY_for_X(3), 0);

    auto g = std::make_unique<TKV_GetXY_Gauss>();
    auto k = std::make_unique<TKV_GetXY_Koshi>();
    auto p = std::make_unique<TKV_GetXY_Pirson>();
    g->SetWidth_LR(1);
    g->SetPosition(10);
    g->SetMultiplier(5);
    k->SetWidth_LR(2);
    k->SetPosition(12);
    k->SetMultiplier(3);
    p->SetWidth_LR(1);
    p->SetPosition(11);
    TKV_GetXY_Profile_Main prof;
    prof.AddComponent(g.get());
    prof.AddComponent(k.get());
    prof.AddComponent(p.get());
    prof.SetPosition(0.25);
    prof.SetMultiplier(2);
    for (double x = 8; x < 14; x += 0.37) {
        double sum = g->GetY_for_X(x - 0.5) + k->GetY_for_X(x - 0.5) + p->GetY_for_X(x - 0.5);
        EXPECT_NEAR(prof.GetY_for_X(x), 4 * sum, 1e-12);
    }
    std::vector<double> xs, ys;
    for (int i = 0; i < 600; ++i) xs.push_back(8 + i * 0.01);  // more than one stack chunk
    prof.EvaluateBatch(xs, ys);
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(ys[i], prof.GetY_for_X(xs[i]));

    // A destroyed component leaves the list; the order of the others is kept.
    k.reset();
    ASSERT_EQ(prof.Components().size(), 2u);
    EXPECT_EQ(prof.Components()[0], g.get());
    EXPECT_EQ(prof.Components()[1], p.get());
    EXPECT_NEAR(prof.GetY_for_X(10.5), 4 * (g->GetY_for_X(10) + p->GetY_for_X(10)), 1e-12);
    prof.RemoveComponent(g.get());
    EXPECT_EQ(prof.Components().size(), 1u);
}

TEST(ProfileFunctions, CompoundDestroyedBeforeItsComponents) {
    TKV_GetXY_Gauss g;
    {
        TKV_GetXY_Profile_Main prof;
        prof.AddComponent(&g);
    }
    g.SetWidth_LR(2);  // the component outlives the profile without dangling links
    EXPECT_EQ(g.GetY_for_X(0), 1);
}

// The Gaussian's far tails (arguments past the smallest subnormal) take a short cut to 0: the
// values are bit for bit the library's exponential on both sides of it.
TEST(ProfileFunctions, GaussTailsAreTheLibrarysExponential) {
    for (double u = 700; u < 800; u += 1e-3) {
        const double a = rp::shape::Gauss::Value(u, 0), b = std::exp(-u);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << u;
        double g = 0, c = 0, unused = 0;
        rp::shape::Gauss::Terms(u, 0, g, c, unused);
        const double d = -std::exp(-u);
        ASSERT_EQ(std::memcmp(&g, &b, sizeof g), 0) << u;
        ASSERT_EQ(std::memcmp(&c, &d, sizeof c), 0) << u;
    }
    EXPECT_TRUE(std::isnan(rp::shape::Gauss::Value(std::nan(""), 0)));
    EXPECT_EQ(rp::shape::Gauss::Value(INFINITY, 0), 0.0);
}
