// Profile model: adding elements of every kind, the running number, the model curve on its
// grid and the residual, the parameter editor's three independent steps, and the division
// passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/fitting/Kvp.h"
#include "core/fitting/ModelProfile.h"
#include "support_tolerance.h"

using namespace rp;

TEST(ProfileModel, AddElementSetsTheParametersOfEachKind) {
    struct Case {
        int kind;
        std::vector<double> params;  // Position, Multiplier, then per kind
    };
    const Case cases[] = {
        {pkGauss, {5, 100, 0.5}},
        {pkKoshi2, {5, 100, 0.5}},
        {pkPirson, {5, 100, 0.5, 1.5}},
        {pkKoshi_A, {5, 100, 0.5, 0.5}},
        {pkPirson_A, {5, 100, 0.5, 0.5, 1.5}},
    };
    for (const Case& c : cases) {
        TProfileModel m;
        m.AddElement(c.kind, 5, 100, 0.5);
        TKV_GetXY_Func& f = m.Func(0);
        ASSERT_EQ(f.ParamCount(), static_cast<int>(c.params.size())) << c.kind;
        for (int p = 0; p < f.ParamCount(); ++p)
            EXPECT_EQ(f.GetParam(p), c.params[static_cast<size_t>(p)]) << c.kind << " " << p;
        // The range follows the widths current when Position was set (1 after creation).
        EXPECT_EQ(f.RangeMin(), 3);
        EXPECT_EQ(f.RangeMax(), 7);
        EXPECT_NEAR(f.CalcY(5.25), 50, 0.01) << c.kind;  // half height at w/2
        EXPECT_EQ(m.IsSymmetric(0), c.kind < 256);
    }
}

TEST(ProfileModel, RunningNumberAndFailedAdds) {
    TProfileModel m;
    m.AddElement(pkGauss, 1, 10, 1);
    m.AddElement(pkKoshi, 2, 10, 1);
    m.AddElement(pkGauss_A, 3, 10, 1);
    m.Delete(1);  // no renumbering
    m.AddElement(pkKoshi15, 4, 10, 1);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.NodeText(0), "№1 Симметричный Гаусс");
    EXPECT_EQ(m.NodeText(1), "№3 Асимметричный Гаусс");
    EXPECT_EQ(m.NodeText(2), "№4 Симметричный промежуточный Коши");
    m.SetCaption(1, "Пик 111");
    EXPECT_EQ(m.NodeText(1), "№3 Пик 111");

    // A width the shape refuses, or an unknown kind, adds nothing and uses no number.
    EXPECT_THROW(m.AddElement(pkGauss, 5, 10, 0), Error);
    EXPECT_THROW(m.AddElement(6, 5, 10, 1), Error);
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m.RunningNumber(), 4);

    m.Clear();
    EXPECT_EQ(m.RunningNumber(), 0);
    m.AddElement(pkGauss, 1, 10, 1);
    EXPECT_EQ(m.NodeText(0), "№1 Симметричный Гаусс");
}

TEST(ProfileModel, ModelCurveOnItsGridAndResidual) {
    TProfileModel m;
    m.AddElement(pkGauss, 3, 100, 1);
    m.AddElement(pkPirson_A, 6, 50, 0.7);

    // Count 100 from X1 0 with step 0.1: x = 0, 0.1, …, 9.9; X2 plays no part.
    TKvpGrid texts;
    texts.X2 = "not a number";
    const TModelGrid grid = ParseKvpGrid(texts, ',');
    TKV_GetXYBuffer model, residual, source;
    for (int i = 0; i < 30; ++i) source.AddXY(2 + 0.25 * i, 40 + i);
    RefreshModel(m, grid, &source, model, residual);
    ASSERT_EQ(model.Count(), 100);
    for (int r = 0; r < 100; ++r) {
        const double x = 0 + r * 0.1;
        EXPECT_EQ(model.GetX(r), x);
        EXPECT_DOUBLE_EQ(model.GetY(r), m.Func(0).CalcY(x) + m.Func(1).CalcY(x));
    }
    EXPECT_NEAR(model.LastX(), 9.9, 1e-12);
    ASSERT_EQ(residual.Count(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(residual.GetX(i), source.GetX(i));
        EXPECT_DOUBLE_EQ(residual.GetY(i), source.GetY(i) - m.ValueAt(source.GetX(i)));
    }

    // Without a measured array the residual is empty; a grid text that is not a number is
    // the standard conversion error.
    RefreshModel(m, grid, nullptr, model, residual);
    EXPECT_EQ(residual.Count(), 0);
    texts.Step = "0;1";
    EXPECT_THROW(ParseKvpGrid(texts, ','), ConvertError);
    texts.Count = 0;  // no point: nothing is parsed
    EXPECT_NO_THROW(ParseKvpGrid(texts, ','));
}

TEST(ProfileModel, LongArraysAgreeWithPointwiseSums) {
    // More points than one batch holds, on a grid and on a measured array.
    TProfileModel m;
    m.AddElement(pkKoshi, 40, 300, 0.2);
    m.AddElement(pkGauss_A, 41, 200, 0.4);
    m.AddElement(pkKoshi15_A, 42, 100, 0.3);
    TKV_GetXYBuffer model, residual, source;
    for (int i = 0; i < 9001; ++i) source.AddXY(30 + 0.0025 * i, 10);
    RefreshModel(m, TModelGrid{10000, 35, 0.001}, &source, model, residual);
    ASSERT_EQ(model.Count(), 10000);
    ASSERT_EQ(residual.Count(), 9001);
    for (int r : {0, 4095, 4096, 8191, 8192, 9999})
        EXPECT_DOUBLE_EQ(model.GetY(r), m.ValueAt(35 + r * 0.001)) << r;
    for (int i : {0, 4096, 9000})
        EXPECT_DOUBLE_EQ(residual.GetY(i), 10 - m.ValueAt(source.GetX(i))) << i;
    EXPECT_THROW(m.BuildModel(TModelGrid{20'000'000, 0, 1}, model), Error);
}

TEST(ProfileModel, ParamEditStepsAreIndependent) {
    TProfileModel m;
    m.AddElement(pkKoshi, 5, 100, 1);
    TKV_GetXY_Func& f = m.Func(0);
    EXPECT_EQ(ParamLine(f, 2, ','), "Width = 1");

    struct Case {
        int p;
        const char* value;
        const char* step;
        int mode;
        bool valueOk, stepOk, modeOk;
        double expValue, expStep;
        int expMode;
    };
    const Case cases[] = {
        {0, "5,5", "0,5", 3, true, true, true, 5.5, 0.5, 3},
        {0, "x", "0.25", 0, false, true, true, 5.5, 0.25, 0},  // value refused, rest taken
        {2, "0", "2", 4, false, true, true, 1, 2, 4},          // width 0 refused
        {2, "1,5", "?", 9, true, false, false, 1.5, 2, 4},     // step and mode refused
    };
    for (const Case& c : cases) {
        TParamEditResult r = ApplyParamEdit(f, c.p, c.value, c.step, c.mode, ',');
        EXPECT_EQ(r.ValueOk, c.valueOk) << c.value;
        EXPECT_EQ(r.StepOk, c.stepOk) << c.step;
        EXPECT_EQ(r.ModeOk, c.modeOk) << c.mode;
        EXPECT_EQ(f.GetParam(c.p), c.expValue) << c.value;
        EXPECT_EQ(f.ParamStep(c.p), c.expStep) << c.step;
        EXPECT_EQ(f.ParamMode(c.p), c.expMode) << c.mode;
    }
    EXPECT_DOUBLE_EQ(f.CalcY(5.5 + 0.75), 50);  // the accepted width 1.5 is in force
    EXPECT_EQ(ParamLine(f, 0, ','), "Position = 5,5");
    // No parameter selected: nothing changes.
    TParamEditResult none = ApplyParamEdit(f, -1, "1", "1", 1, ',');
    EXPECT_TRUE(none.ValueOk && none.StepOk && none.ModeOk);
    EXPECT_EQ(f.GetParam(0), 5.5);
}

TEST(ProfileDivision, FivePassesWriteTheirLinesAndUseTheScale) {
    // A measured doublet and a model of two elements a little off.
    TKV_GetXYBuffer source;
    TKV_GetXY_Gauss a, b;
    a.SetWidth_LR(0.4);
    a.SetPosition(30);
    a.SetMultiplier(1000);
    b.SetWidth_LR(0.5);
    b.SetPosition(31.2);
    b.SetMultiplier(600);
    for (int i = 0; i <= 800; ++i) {
        const double x = 28 + 0.005 * i;
        source.AddXY(x, a.CalcY(x) + b.CalcY(x));
    }
    TProfileModel m;
    m.AddElement(pkGauss, 30.1, 900, 0.45);
    m.AddElement(pkGauss, 31.1, 650, 0.45);

    // Pass 1 is the element's own correction step with the scale 1/√16.5.
    TProfileModel copy;
    copy.AddElement(pkGauss, 30.1, 900, 0.45);
    copy.AddElement(pkGauss, 31.1, 650, 0.45);
    TKV_GetXYBuffer model, residual;
    const TModelGrid grid{801, 28, 0.005};
    RefreshModel(copy, grid, &source, model, residual);
    for (int e = 0; e < 2; ++e) copy.Func(e).EstimateSteps(residual, true, 1 / std::sqrt(16.5));

    std::vector<std::string> lines;
    int after = 0;
    RunDivision(
        m, grid, source, model, residual, 1, ',', [&](const std::string& l) { lines.push_back(l); },
        [&](int) { ++after; });
    EXPECT_EQ(after, 1);
    for (int e = 0; e < 2; ++e)
        for (int p = 0; p < 3; ++p) EXPECT_EQ(m.Func(e).GetParam(p), copy.Func(e).GetParam(p));
    const std::vector<std::string> pass1 = {"1",
                                            "Симметричный Гаусс",
                                            ParamLine(m.Func(0), 0, ','),
                                            ParamLine(m.Func(0), 1, ','),
                                            ParamLine(m.Func(0), 2, ','),
                                            "Симметричный Гаусс",
                                            ParamLine(m.Func(1), 0, ','),
                                            ParamLine(m.Func(1), 1, ','),
                                            ParamLine(m.Func(1), 2, ',')};
    // The pass's lines, then where the residual stopped falling and the report (two lines of
    // statistics and one per element).
    ASSERT_EQ(lines.size(), 9u + 1u + 2u + 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), pass1);
    EXPECT_EQ(lines[9], "Невязка уменьшалась до последнего прохода (1)");
    EXPECT_EQ(lines[10].rfind("Метод поправок (Kvorn): вычислений 2, итераций 1, точек 801", 0),
              0u);

    // Five more passes: the numbers 1 … 5, each followed by the elements' blocks; the model
    // and residual arrays end refreshed.
    lines.clear();
    RunDivision(m, grid, source, model, residual, 5, ',',
                [&](const std::string& l) { lines.push_back(l); });
    ASSERT_GE(lines.size(), 5u * 9u + 5u);
    for (int i = 0, at = 0; i < 5; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(at)], std::to_string(i + 1));
        at += 9;
        if (lines[static_cast<size_t>(at)].rfind("Невязка не уменьшилась", 0) == 0) ++at;
    }
    EXPECT_EQ(residual.Count(), source.Count());
    for (int i : {0, 400, 800})
        EXPECT_DOUBLE_EQ(residual.GetY(i), source.GetY(i) - m.ValueAt(source.GetX(i)));
    EXPECT_NEAR(DivisionScale(5), 1 / std::sqrt(22.5), 1e-15);

    // At least one pass even when asked for none.
    lines.clear();
    RunDivision(m, grid, source, model, residual, 0, ',',
                [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lines.front(), "1");
    EXPECT_EQ(lines[9].rfind("Невязка", 0), 0u);
}

TEST(ProfileDivision, PassesKeepTheBestModelAndLevenbergMarquardtGoesFurther) {
    // Two overlapping Cauchy lines modelled by a Gauss and a Cauchy a little off: the
    // correction passes soon stop improving the residual; it must never grow from pass to
    // pass. Levenberg-Marquardt on the same model reaches a smaller residual, and leaves a
    // parameter in mode 0 ("Запрещена") where it was.
    TKV_GetXYBuffer source;
    TKV_GetXY_Koshi a, b;
    a.SetWidth_LR(0.3);
    a.SetPosition(30);
    a.SetMultiplier(1000);
    b.SetWidth_LR(0.4);
    b.SetPosition(30.6);
    b.SetMultiplier(500);
    for (int i = 0; i <= 600; ++i) {
        const double x = 28.5 + 0.005 * i;
        source.AddXY(x, a.CalcY(x) + b.CalcY(x));
    }
    const TModelGrid grid{601, 28.5, 0.005};
    auto squares = [&](const TKV_GetXYBuffer& r) {
        double s = 0;
        for (int i = 0; i < r.Count(); ++i) s += r.GetY(i) * r.GetY(i);
        return s;
    };
    TProfileModel m;
    m.AddElement(pkGauss, 30.05, 900, 0.4);
    m.AddElement(pkKoshi, 30.5, 600, 0.3);
    TKV_GetXYBuffer model, residual;
    RefreshModel(m, grid, &source, model, residual);
    std::vector<double> seen = {squares(residual)};
    std::vector<std::string> lines;
    TDivisionOptions o;
    o.Passes = 40;
    const TDivisionResult r = RunDivisionFit(
        m, grid, source, model, residual, o, ',', [&](const std::string& l) { lines.push_back(l); },
        [&](int) { seen.push_back(squares(residual)); });
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]) << "pass " << i;
    EXPECT_GT(r.BestPass, 0);
    EXPECT_LT(r.BestPass, 40);  // these passes do stop improving
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Невязка перестала уменьшаться после прохода " +
                            std::to_string(r.BestPass) + ": оставлена модель этого прохода"),
              lines.end());
    EXPECT_NEAR(r.Stats.WSSR, seen.back(), 1e-9 * seen.back());
    ASSERT_EQ(r.Elements.size(), 2u);

    o.Method = "lm";
    lines.clear();
    const TDivisionResult all = RunDivisionFit(m, grid, source, model, residual, o, ',',
                                               [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lines.front(), "Метод Левенберга-Марквардта");
    EXPECT_LT(all.Stats.WSSR, 0.5 * r.Stats.WSSR);
    EXPECT_EQ(all.Stats.FreeParameters, 6);

    m.Func(1).SetParamMode(2, 0);  // the Cauchy's width stays
    m.Func(1).SetParam(2, 0.45);
    const TDivisionResult lm = RunDivisionFit(m, grid, source, model, residual, o, ',', {});
    EXPECT_EQ(m.Func(1).GetParam(2), 0.45);
    EXPECT_EQ(lm.Stats.FreeParameters, 5);
    EXPECT_FALSE(lm.Elements[1].Params[2].Free);
    EXPECT_TRUE(std::isnan(lm.Elements[1].Params[2].Sigma));
    EXPECT_GT(lm.Elements[0].SigmaHeight, 0);
}

TEST(ProfileDivision, PassesNeverLeaveANegativeHeightOrWidth) {
    // A trough modelled by a positive line: the passes lower its height through zero. A pass
    // that makes it negative is undone, and a negative width is turned round.
    TKV_GetXYBuffer source, model, residual;
    for (int i = 0; i <= 300; ++i) {
        const double x = 34.5 + 0.01 * i, b = x - 36.0;
        source.AddXY(x, -60 * std::exp(-b * b / 0.02));
    }
    const TModelGrid grid{301, 34.5, 0.01};
    TProfileModel m;
    m.AddElement(pkGauss, 36.0, 20, 0.3);
    m.AddElement(pkKoshi_A, 35.0, 5, 0.2);
    m.Func(1).SetParam(3, -0.25);  // the same curve as 0.25
    std::vector<std::string> lines;
    TDivisionOptions o;
    o.Passes = 12;
    const TDivisionResult r = RunDivisionFit(m, grid, source, model, residual, o, ',',
                                             [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(r.Stats.Mended);
    for (int e = 0; e < 2; ++e) EXPECT_GE(m.Func(e).GetParam(1), 0) << e;
    EXPECT_GT(m.Func(1).GetParam(3), 0);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) {
                               return l.rfind("Недопустимая модель (отрицательная интенсивность)",
                                              0) == 0;
                           }),
              lines.end());
}

TEST(ProfileDivision, EmptySourceChangesNothing) {
    TProfileModel m;
    m.AddElement(pkGauss, 30, 100, 0.5);
    TKV_GetXYBuffer empty, model, residual;
    model.AddXY(1, 2);
    EXPECT_THROW(RunDivision(m, TModelGrid{}, empty, model, residual, 5, ',', {}), Error);
    EXPECT_EQ(m.Func(0).GetParam(0), 30);
    EXPECT_EQ(model.Count(), 1);
}
