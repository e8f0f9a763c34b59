#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/fitting/UKV_Optimization.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Records every trial vector (its first N entries) and answers with `f`.
struct Recorder {
    std::vector<std::vector<double>> points;
    std::vector<int> iters;
    void Bind(TKV_Optimization& o, std::function<double(const std::vector<double>&)> f) {
        o.OnCalcTarget = [this, f](TKV_Optimization& owner, const TOptParams& p) {
            std::vector<double> v(p.begin(), p.begin() + owner.ParamCount());
            points.push_back(v);
            iters.push_back(owner.IterCount());
            owner.TargetValue = f(v);
        };
    }
    // Answers by evaluation number from a list (the trial vector does not matter).
    void Script(TKV_Optimization& o, std::vector<double> values) {
        auto n = std::make_shared<size_t>(0);
        Bind(o, [values, n](const std::vector<double>&) { return values.at((*n)++); });
    }
    std::vector<double> Coordinate(size_t k) const {
        std::vector<double> out;
        for (const auto& p : points) out.push_back(p[k]);
        return out;
    }
};

}  // namespace

TEST(Minimiser, MissingTargetShowsTheNoticeAndDoesNothing) {
    TKV_Optimization_39 o;
    std::vector<std::string> notices;
    int events = 0;
    o.OnNotice = [&](const std::string& s) { notices.push_back(s); };
    o.OnBeforeCalc = [&](TKV_Optimization&) { ++events; };
    o.OnAfterCalc = [&](TKV_Optimization&) { ++events; };
    o.SetParamCount(2);
    o.SetParam(0, 5);
    o.Execute();
    EXPECT_EQ(notices, std::vector<std::string>{"Целевая функция ?"});
    EXPECT_EQ(events, 0);
    EXPECT_EQ(o.GetParam(0), 5);

    // Without a notice of its own the minimiser uses the process-wide one.
    std::string shown;
    TKV_Optimization::DefaultNotice = [&](const std::string& s) { shown = s; };
    TKV_Optimization_108 p;
    p.Execute();
    TKV_Optimization::DefaultNotice = nullptr;
    EXPECT_EQ(shown, "Целевая функция ?");
}

TEST(Minimiser, DefaultsCaptionsAndCommonStep) {
    TKV_Optimization_39 hj;
    TKV_Optimization_46 nm;
    TKV_Optimization_108 pw;
    EXPECT_EQ(hj.Caption, "Метод оптимизации Хука-Дживса / равный шаг");
    EXPECT_EQ(nm.Caption, "Метод оптимизации Нелдера-Мида");
    EXPECT_EQ(pw.Caption, "Метод сопряженных направлений Пауэлла");
    EXPECT_EQ(hj.Max_Iteration, 0);
    EXPECT_EQ(hj.Min_Error, 1e-7);
    EXPECT_EQ(hj.Min_Step, 0);
    EXPECT_EQ(hj.Uni_Step(), 0);
    EXPECT_EQ(hj.Params.size(), 1u);

    hj.SetParamCount(2);
    hj.SetParam(1, 7);
    hj.SetParamCount(4);
    EXPECT_EQ(hj.Params, (TOptParams{0, 7, 0, 0, 0}));
    hj.SetUni_Step(0.3);
    EXPECT_EQ(hj.Steps(), (TOptParams(5, 0.3)));
}

TEST(Minimiser, ExecuteOrderAndIterationCounter) {
    TKV_Optimization_39 o;
    std::vector<std::string> log;
    o.OnBeforeCalc = [&](TKV_Optimization& s) {
        log.push_back("before " + std::to_string(s.IterCount()));
    };
    o.OnAfterCalc = [&](TKV_Optimization& s) {
        log.push_back("after " + std::to_string(s.IterCount()));
    };
    o.OnCalcTarget = [&](TKV_Optimization& s, const TOptParams& p) { s.TargetValue = p[0] * p[0]; };
    o.SetParamCount(1);
    o.SetParam(0, 1);
    o.SetUni_Step(0.5);
    o.Min_Step = 0.01;
    o.Execute();
    int first = o.IterCount();
    o.SetUni_Step(0.5);
    o.Execute();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "before 0");
    EXPECT_EQ(log[2], "before 0");  // the counter restarts with every run
    EXPECT_EQ(log[1], "after " + std::to_string(first));
}

TEST(HookeJeeves, TraceOfProbesPatternMovesAndReductions) {
    // One coordinate, f = |x - 2.5| from 0 with the step 1 * 0.9999.
    TKV_Optimization_39 o;
    Recorder r;
    r.Bind(o, [](const std::vector<double>& v) { return std::fabs(v[0] - 2.5); });
    o.SetParamCount(1);
    o.SetParam(0, 0);
    o.SetUni_Step(1);
    o.Min_Step = 0.5;  // the first reduction (to 0.09999) ends the run at once
    o.Execute();
    const double s = 0.9999;
    std::vector<double> expected = {
        0,                    // start
        s,                    // plus-step succeeds (1 evaluation); a pass is one probe
        2 * s,                // pattern move
        3 * s,                // plus-step succeeds
        5 * s,                // pattern move through 3s from s
        6 * s, 4 * s,         // minus-step succeeds (2 evaluations), no improvement
        3 * s,                // so back to the base
        4 * s, 2 * s, 3 * s,  // neither side: 3 evaluations, then the step is reduced
    };
    EXPECT_TRUE(VectorsNear(r.Coordinate(0), expected, 1e-12));
    EXPECT_EQ(o.IterCount(), 11);
    EXPECT_NEAR(o.Uni_Step(), 0.09999, 1e-15);
    EXPECT_NEAR(o.GetParam(0), 3 * s, 1e-12);  // Params = the base, evaluated last
    EXPECT_NEAR(o.TargetValue, std::fabs(3 * s - 2.5), 1e-12);

    // The same run with a finer limit goes on after the reduction.
    TKV_Optimization_39 fine;
    Recorder rf;
    rf.Bind(fine, [](const std::vector<double>& v) { return std::fabs(v[0] - 2.5); });
    fine.SetParamCount(1);
    fine.SetUni_Step(1);
    fine.Min_Step = 0.05;
    fine.Execute();
    ASSERT_GT(rf.points.size(), 13u);
    EXPECT_NEAR(rf.points[11][0], 3 * s + 0.09999, 1e-12);
    EXPECT_NEAR(rf.points[12][0], 3 * s - 0.09999, 1e-12);  // succeeds: 0.39971 < 0.4997
    EXPECT_NEAR(rf.points[13][0], 2 * (3 * s - 0.09999) - 3 * s, 1e-12);  // pattern move
}

TEST(HookeJeeves, PatternMoveNeedsMoreThanTheImprovementThreshold) {
    for (double gain : {5e-9, 2e-8}) {
        TKV_Optimization_39 o;
        Recorder r;
        r.Bind(o, [gain](const std::vector<double>& v) { return v[0] < 0.5 ? 1.0 : 1.0 - gain; });
        o.SetParamCount(1);
        o.SetUni_Step(1);
        o.Min_Step = 0.5;
        o.Execute();
        if (gain < 1e-8) {
            EXPECT_EQ(o.IterCount(), 2) << "reduction, not a pattern move";
        } else {
            ASSERT_GE(o.IterCount(), 3);
            EXPECT_NEAR(r.points[2][0], 2 * 0.9999, 1e-12);
        }
    }
}

TEST(HookeJeeves, EvaluationLimitIsTestedAfterEachProbe) {
    // A flat target: every probe costs 3 evaluations, 1 + 3k in all.
    struct Case {
        int maxIter, n, expected;
    } cases[] = {{2000, 1, 2002}, {4, 1, 7}, {3, 1, 4}, {2000, 3, 2002}, {0, 2, -1}};
    for (const Case& c : cases) {
        TKV_Optimization_39 o;
        o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams&) { s.TargetValue = 1.0; };
        o.SetParamCount(c.n);
        o.SetUni_Step(1);
        o.Max_Iteration = c.maxIter;
        if (c.maxIter <= 0) o.Min_Step = 1e-3;  // no limit: the step test ends it
        o.Execute();
        if (c.expected > 0) {
            EXPECT_EQ(o.IterCount(), c.expected) << c.maxIter << " " << c.n;
        } else {
            // The third reduction (to 0.0009999) ends it: three passes of two probes.
            EXPECT_EQ(o.IterCount(), 1 + 3 * 2 * 3);
        }
    }
}

TEST(HookeJeeves, MinErrorEndsTheRunAtTheLoopTest) {
    TKV_Optimization_39 o;
    o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams& p) {
        s.TargetValue = (p[0] - 1) * (p[0] - 1) + p[1] * p[1];
    };
    o.SetParamCount(2);
    o.SetUni_Step(1);
    o.Min_Error = 0.01;
    o.Execute();
    // The probe 0 -> 0.9999 of the first coordinate gives 1e-8 < 0.01; the pass is not over,
    // so no pattern move follows and the loop test ends the run.
    EXPECT_EQ(o.IterCount(), 2);
    EXPECT_NEAR(o.GetParam(0), 0.9999, 1e-15);
    EXPECT_EQ(o.GetParam(1), 0);
}

TEST(HookeJeeves, SecondRunStartsWithTheReducedStep) {
    TKV_Optimization_39 o;
    Recorder r;
    r.Bind(o, [](const std::vector<double>& v) {
        return (v[0] - 1.3) * (v[0] - 1.3) + (v[1] + 0.4) * (v[1] + 0.4);
    });
    o.SetParamCount(2);
    o.SetUni_Step(1);
    o.Min_Step = 1e-3;
    o.Min_Error = -1;  // only the step ends the run
    o.Execute();
    double endStep = o.Uni_Step();
    EXPECT_LT(endStep, 1e-3);
    EXPECT_GE(endStep, 1e-4 * 0.9999);
    EXPECT_NEAR(o.GetParam(0), 1.3, 1e-2);
    EXPECT_NEAR(o.GetParam(1), -0.4, 1e-2);

    r.points.clear();
    o.SetParam(0, 0);
    o.SetParam(1, 0);
    o.Execute();  // Uni_Step not rewritten
    ASSERT_GE(r.points.size(), 2u);
    EXPECT_EQ(r.points[1][0], 0 + endStep * 0.9999);
    // Already below Min_Step after the first reduction: the second run is short.
    EXPECT_LT(o.Uni_Step(), endStep);
}

TEST(HookeJeeves, ZeroStepMakesNoMove) {
    TKV_Optimization_39 o;
    Recorder r;
    r.Bind(o, [](const std::vector<double>& v) { return v[0] * v[0] + v[1] * v[1]; });
    o.SetParamCount(2);
    o.SetParam(0, 3);
    o.SetParam(1, -1);
    o.Max_Iteration = 10;
    o.Execute();
    for (const auto& p : r.points) EXPECT_EQ(p, (std::vector<double>{3, -1}));
    EXPECT_EQ(o.GetParam(0), 3);
}

TEST(NelderMead, EvaluationCountsPerIterationKind) {
    // Scripted values, two coordinates. Start: 3 vertices. Iteration 1: reflection 7 lies
    // between hi2 = 5 and hi = 10 -> contraction 11 > hi -> shrink (3 more): 1 + 1 + 3 = N + 3.
    // Iteration 2: reflection 3 accepted (1). Iteration 3: reflection 1 accepted (1), and the
    // evaluation limit 9 is exceeded at the loop test.
    TKV_Optimization_46 o;
    Recorder r;
    r.Script(o, {0, 5, 10, 7, 11, 0, 5, 10, 3, 1, 99});
    o.SetParamCount(2);
    o.SetParam(0, 1);
    o.SetParam(1, 2);
    o.SetUni_Step(1);
    o.Max_Iteration = 9;
    o.Execute();
    EXPECT_EQ(o.IterCount(), 10);
    const double s = 0.9999;
    ASSERT_EQ(r.points.size(), 10u);
    EXPECT_TRUE(VectorsNear(r.points[0], {1, 2}, 0));
    EXPECT_TRUE(VectorsNear(r.points[1], {1 + s, 2}, 1e-15));
    EXPECT_TRUE(VectorsNear(r.points[2], {1, 2 + s}, 1e-15));
    // Reflection of the worst vertex (1, 2+s) through the centroid (1 + s/2, 2).
    EXPECT_TRUE(VectorsNear(r.points[3], {1 + s, 2 - s}, 1e-15));
    // Contraction halfway from the centroid to the reflected point (it replaced H).
    EXPECT_TRUE(VectorsNear(r.points[4], {1 + 0.75 * s, 2 - 0.5 * s}, 1e-14));
    // Shrink towards the best vertex (1, 2), every vertex evaluated again.
    EXPECT_TRUE(VectorsNear(r.points[5], {1, 2}, 1e-15));
    EXPECT_TRUE(VectorsNear(r.points[6], {1 + s / 2, 2}, 1e-15));
    EXPECT_TRUE(VectorsNear(r.points[7], {1, 2 + s / 2}, 1e-15));
    // Params is the vector evaluated last, not the best vertex.
    EXPECT_EQ(std::vector<double>(o.Params.begin(), o.Params.begin() + 2), r.points.back());
}

TEST(NelderMead, OneCoordinateExpansionAndStopOnSpread) {
    // Two-point simplex. Iteration 1: reflection 5 between the two values -> contraction 20
    // worse -> shrink (N + 3 = 4). Iteration 2: reflection -1 below the best -> expansion -2
    // accepted (2). Iteration 3: reflection -2 equals the best -> accepted (1); the values
    // (-2, -2) have no spread, below Min_Error.
    TKV_Optimization_46 o;
    Recorder r;
    r.Script(o, {0, 10, 5, 20, 0, 10, -1, -2, -2});
    o.SetParamCount(1);
    o.SetUni_Step(1);
    o.Execute();
    EXPECT_EQ(o.IterCount(), 9);
    const double s = 0.9999;
    EXPECT_TRUE(VectorsNear(r.Coordinate(0), {0, s, -s, -s / 2, 0, s / 2, s, 2 * s, 4 * s}, 1e-15));
    EXPECT_NEAR(o.GetParam(0), 4 * s, 1e-15);
    EXPECT_NEAR(o.Uni_Step(), s, 1e-16);
}

TEST(NelderMead, ConvergesAndSurvivesValuesBeyondTheScanLimits) {
    TKV_Optimization_46 o;
    o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams& p) {
        s.TargetValue = (p[0] - 3) * (p[0] - 3) + 2 * (p[1] + 1) * (p[1] + 1);
    };
    o.SetParamCount(2);
    o.SetUni_Step(0.5);
    o.Min_Error = 1e-14;
    o.Max_Iteration = 5000;
    o.Execute();
    EXPECT_LT(o.IterCount(), 5000);
    EXPECT_NEAR(o.GetParam(0), 3, 1e-3);
    EXPECT_NEAR(o.GetParam(1), -1, 1e-3);

    for (double bad : {std::nan(""), 1e30, -1e30}) {
        TKV_Optimization_46 n;
        n.OnCalcTarget = [bad](TKV_Optimization& s, const TOptParams&) { s.TargetValue = bad; };
        n.SetParamCount(2);
        n.SetUni_Step(1);
        n.Max_Iteration = 50;
        n.Execute();  // no worst or best vertex is found: the first one stands in
        EXPECT_GE(n.IterCount(), 4);
        EXPECT_LE(n.IterCount(), 50 + 2 + 3);
    }
}

TEST(Powell, CycleCostAndFirstStepWhateverUniStep) {
    // A separable quadratic is solved by the first cycle's parabolas; the second cycle finds
    // no step (zero length) and ends the run: 2 cycles of 3 (N + 1) evaluations.
    TKV_Optimization_108 o;
    Recorder r;
    r.Bind(o, [](const std::vector<double>& v) {
        return (v[0] - 1) * (v[0] - 1) + (v[1] - 2) * (v[1] - 2);
    });
    o.SetParamCount(2);
    o.SetUni_Step(0.01);  // ignored
    o.Execute();
    EXPECT_EQ(o.IterCount(), 2 * 3 * 3);
    // The last coordinate first, at -3.2, 0, +3.2 around the start.
    EXPECT_TRUE(VectorsNear(r.points[0], {0, -3.2}, 1e-15));
    EXPECT_TRUE(VectorsNear(r.points[1], {0, 0}, 0));
    EXPECT_TRUE(VectorsNear(r.points[2], {0, 3.2}, 1e-15));
    EXPECT_NEAR(r.points[3][0], -3.2, 1e-15);
    EXPECT_NEAR(r.points[3][1], 2, 1e-12);
    EXPECT_NEAR(o.GetParam(0), 1, 1e-12);
    EXPECT_NEAR(o.GetParam(1), 2, 1e-12);
    EXPECT_NEAR(o.Uni_Step(), 2.56, 1e-15);
    // The trial vectors are separate N-long vectors; TargetValue belongs to the last one.
    EXPECT_NEAR(o.TargetValue, 2.56 * 2.56, 1e-9);
}

TEST(Powell, MinStepEndsAfterSeventyNineCycles) {
    // Scripted parabolas whose vertex is always one unit away, so only the step ends the run.
    TKV_Optimization_108 o;
    o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams&) {
        double h = s.Uni_Step();
        int k = (s.IterCount() - 1) % 3;
        s.TargetValue = k == 0 ? 1 + 2 / h : k == 1 ? 0 : 1 - 2 / h;
    };
    o.SetParamCount(1);
    o.Min_Step = 1e-7;
    o.Min_Error = -1e300;
    o.Execute();
    EXPECT_EQ(o.IterCount(), 79 * 3 * 2);
    double h = 4;
    for (int k = 0; k < 79; ++k) h *= 0.8;
    EXPECT_EQ(o.Uni_Step(), h);
    EXPECT_LT(h, 1e-7);
    EXPECT_GT(h / 0.8, 1e-7);
    EXPECT_NEAR(o.GetParam(0), 2 * 79, 1e-6);  // two line steps of 1 per cycle
}

TEST(Powell, SingleDirectionIsRenormalisedEveryCycle) {
    // Line steps of -3: the direction becomes -1, so the next cycle probes at +h first.
    TKV_Optimization_108 o;
    Recorder r;
    r.Bind(o, [&o](const std::vector<double>&) {
        double h = o.Uni_Step();
        int k = (o.IterCount() - 1) % 3;
        return k == 0 ? 1 - 6 / h : k == 1 ? 0 : 1 + 6 / h;
    });
    o.SetParamCount(1);
    o.Max_Iteration = 12;
    o.Min_Error = -1e300;
    o.Execute();
    EXPECT_EQ(o.IterCount(), 12 + 6);  // 3 cycles: the limit is tested after each
    // Cycle 1 (h 3.2, direction +1): trials -3.2, 0, 3.2 around 0, then around -3.
    EXPECT_NEAR(r.points[0][0], -3.2, 1e-12);
    EXPECT_NEAR(r.points[3][0], -3 - 3.2, 1e-12);
    // Cycle 2 (h 2.56, direction -1) from -6: t1 = -h gives +h.
    EXPECT_NEAR(r.points[6][0], -6 + 2.56, 1e-12);
    EXPECT_NEAR(r.points[8][0], -6 - 2.56, 1e-12);
    EXPECT_NEAR(r.points[9][0], -6 + 3 + 2.56, 1e-12);  // moved by -3 * (-1)
}

TEST(Powell, StopsOnTargetBelowMinError) {
    TKV_Optimization_108 o;
    o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams& p) {
        s.TargetValue = 1e-9 * (1 + p[0] * p[0]);
    };
    o.SetParamCount(1);
    o.Execute();  // Min_Error 1e-7 > every value: one cycle
    EXPECT_EQ(o.IterCount(), 6);
}

TEST(Minimiser, NoFreeParametersGivesOneEvaluation) {
    TKV_Optimization_39 hj;
    TKV_Optimization_46 nm;
    TKV_Optimization_108 pw;
    TKV_Optimization* all[] = {&hj, &nm, &pw};
    for (TKV_Optimization* o : all) {
        o->OnCalcTarget = [](TKV_Optimization& s, const TOptParams&) { s.TargetValue = 42; };
        o->SetParamCount(0);
        o->SetUni_Step(1);
        o->Execute();
        EXPECT_EQ(o->IterCount(), 1) << o->Caption;
        EXPECT_EQ(o->TargetValue, 42);
    }
}

TEST(Minimiser, HandlerExceptionsLeaveTheRun) {
    TKV_Optimization_39 o;
    bool after = false;
    o.OnAfterCalc = [&](TKV_Optimization&) { after = true; };
    o.OnCalcTarget = [](TKV_Optimization& s, const TOptParams&) {
        if (s.IterCount() == 3) throw Error("broken");
        s.TargetValue = 1;
    };
    o.SetParamCount(1);
    o.SetUni_Step(1);
    EXPECT_THROW(o.Execute(), Error);
    EXPECT_FALSE(after);
}
