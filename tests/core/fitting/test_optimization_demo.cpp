/*
 * Runs the demo's three minimisers through the handlers a form would use and checks the text they
 * produce. Protocol collects the output lines, one caption followed by one line for every
 * evaluation, so the tests can compare the printed trial points with the minimiser's own counter
 * and parameters. The step size persists in the demo object between runs, while the start point is
 * set afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/Format.h"
#include "core/fitting/UKV_Optimization_Demo.h"

using namespace rp;

namespace {

// Both handlers capture this, so the object has to stay alive and in place while the demo runs.
// Clearing drops the previous run's text, but clears keeps counting across runs.
struct Protocol {
    std::vector<std::string> lines;
    int clears = 0;
    void Bind(TKV_OptimizationDemo& d) {
        d.OnClear = [this] {
            lines.clear();
            ++clears;
        };
        d.OnLine = [this](const std::string& s) { lines.push_back(s); };
    }
};

}  // namespace

TEST(OptimizationDemo, FormDefaults) {
    TKV_OptimizationDemo d;
    TKV_Optimization_Many* all[] = {&d.OPTI, &d.opti46, &d.opti108};
    for (TKV_Optimization_Many* o : all) {
        EXPECT_EQ(o->Max_Iteration, 1000);
        EXPECT_EQ(o->Min_Error, 1e-7);
        EXPECT_EQ(o->Min_Step, 1e-7);
        EXPECT_EQ(o->Uni_Step(), 1);
    }
    EXPECT_EQ(d.opti46.Caption, "Метод оптимизации Нелдера-Мида / равный шаг");
    EXPECT_EQ(d.MinimiserOf(0), &d.OPTI);
    EXPECT_EQ(d.MinimiserOf(1), &d.opti46);
    EXPECT_EQ(d.MinimiserOf(2), &d.opti108);
    // An index past the last method falls through to the third minimiser.
    EXPECT_EQ(d.MinimiserOf(7), &d.opti108);
    EXPECT_EQ(TKV_OptimizationDemo::Target(4, -2, 3), 3333);
    EXPECT_EQ(TKV_OptimizationDemo::Target(2, 50, -2), 0);
}

TEST(OptimizationDemo, EveryMethodStartsAtTheStartPointAndEndsNearTheMinimum) {
    const struct {
        int method;
        const char* caption;
        double tol;
    } cases[] = {
        {0, "Метод оптимизации Хука-Дживса / равный шаг", 1e-3},
        {1, "Метод оптимизации Нелдера-Мида / равный шаг", 0.05},
        {2, "Метод сопряженных направлений Пауэлла", 0.05},
    };
    for (const auto& c : cases) {
        TKV_OptimizationDemo d;
        Protocol p;
        p.Bind(d);
        d.Run(c.method);
        TKV_Optimization_Many* o = d.Current();
        ASSERT_EQ(o, d.MinimiserOf(c.method));
        ASSERT_EQ(p.clears, 1);
        ASSERT_EQ(p.lines.size(), static_cast<size_t>(o->IterCount()) + 1);
        EXPECT_EQ(p.lines[0], c.caption);
        EXPECT_LT(o->IterCount(), 1000) << c.caption;  // converges within the limit
        EXPECT_NEAR(o->GetParam(0), 2, c.tol) << c.caption;
        EXPECT_NEAR(o->GetParam(1), 50, c.tol) << c.caption;
        // An error of 0.15 here adds only 0.15^4, about 0.0005, to the target, hence the wider
        // tolerance.
        EXPECT_NEAR(o->GetParam(2), -2, 3 * c.tol) << c.caption;  // flat fourth power
        if (c.method == 0) {
            EXPECT_EQ(p.lines[1], "  I=1  X1=4,00000  X2=-2,00000  X3=3,00000  E=3333,000000");
            EXPECT_LT(o->TargetValue, 1e-7);
            EXPECT_EQ(p.lines.back().substr(p.lines.back().size() - 10), "E=0,000000");
        }
    }
}

TEST(OptimizationDemo, PowellUsesItsOwnFirstStep) {
    TKV_OptimizationDemo d;
    d.DecimalSeparator = '.';
    Protocol p;
    p.Bind(d);
    // If this step were used, the first trial would not land at X3 = -0.2. There the fourth-power
    // term drops from 5^4 = 625 to 1.8^4 = 10.4976, taking E from 3333 to 2718.4976.
    d.opti108.SetUni_Step(5);
    d.Run(2);
    // The last coordinate first, at 3 - 3.2.
    EXPECT_EQ(p.lines[1], "  I=1  X1=4.00000  X2=-2.00000  X3=-0.20000  E=2718.497600");
    EXPECT_EQ(p.lines[2], "  I=2  X1=4.00000  X2=-2.00000  X3=3.00000  E=3333.000000");
    EXPECT_EQ(d.opti108.IterCount() % 12, 0);  // whole cycles of 3 (N + 1)
}

TEST(OptimizationDemo, SecondHookeJeevesRunKeepsTheReducedStep) {
    TKV_OptimizationDemo d;
    Protocol p;
    p.Bind(d);
    d.Run(0);
    // Copied because the next Run clears the protocol; the step is likewise read before that run
    // reduces it further.
    std::vector<std::string> first = p.lines;
    double step = d.OPTI.Uni_Step();
    EXPECT_LT(step, 0.01);
    d.Run(0);
    EXPECT_EQ(p.clears, 2);
    EXPECT_EQ(p.lines[1], first[1]);  // the same start point
    EXPECT_NE(p.lines[2], first[2]);  // a different first probe
    std::string probe = "  I=2  X1=" + FormatFixed(4 + step * 0.9999, 5, 10, ',') + "  X2=";
    EXPECT_EQ(p.lines[2].substr(0, probe.size()), probe);
    // That run does not converge: it stops at the first test after the 1001st evaluation.
    EXPECT_GT(d.OPTI.IterCount(), 1000);
    // One probe can take three evaluations, so the count may overshoot the limit slightly.
    EXPECT_LE(d.OPTI.IterCount(), 1003);
}
