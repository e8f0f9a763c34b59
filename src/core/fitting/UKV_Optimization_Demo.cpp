/*
 * Runs three minimisers on one fixed three-parameter function and reports each evaluation as a
 * text line and as numbers. The constructor hooks Calc and OPTIBeforeCalc into the minimisers, so
 * Run only has to set the start vector and call Execute, and control comes back through those
 * handlers. FCurrent has to be set before Execute, because the protocol's heading is taken from
 * it.
 */
#include "core/fitting/UKV_Optimization_Demo.h"

#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

TKV_OptimizationDemo::TKV_OptimizationDemo() {
    OPTI.Name = "OPTI";
    opti46.Name = "opti46";
    opti108.Name = "opti108";
    opti46.Caption = Tr("Метод оптимизации Нелдера-Мида / равный шаг");
    TKV_Optimization_Many* all[] = {&OPTI, &opti46, &opti108};
    for (TKV_Optimization_Many* o : all) {
        o->Max_Iteration = 1000;
        o->Min_Error = 1e-7;
        o->Min_Step = 1e-7;
        o->SetUni_Step(1);
        // The handlers keep `this`, so the object must stay where it was built; the deleted copy
        // operations ensure that.
        o->OnCalcTarget = [this](TKV_Optimization& owner, const TOptParams& p) { Calc(owner, p); };
        o->OnBeforeCalc = [this](TKV_Optimization& sender) { OPTIBeforeCalc(sender); };
    }
}

TKV_Optimization_Many* TKV_OptimizationDemo::MinimiserOf(int method) {
    switch (method) {
        case dmHookeJeeves:
            return &OPTI;
        case dmNelderMead:
            return &opti46;
        default:
            return &opti108;
    }
}

void TKV_OptimizationDemo::Run(int method) {
    FCurrent = MinimiserOf(method);
    FCurrent->SetParamCount(3);
    FCurrent->SetParam(0, 4.0);
    FCurrent->SetParam(1, -2.0);
    FCurrent->SetParam(2, 3.0);
    FCurrent->Min_Error = 1e-7;
    FCurrent->Execute();
}

double TKV_OptimizationDemo::Target(double x1, double x2, double x3) {
    // c is already a square, so c * c is the fourth power. At the start point: 2² + (-52)² + 25² =
    // 4 + 2704 + 625 = 3333.
    double a = x1 - 2, b = x2 - 50, c = (x3 + 2) * (x3 + 2);
    return a * a + b * b + c * c;
}

std::string TKV_OptimizationDemo::FormatLine(int iter, double x1, double x2, double x3,
                                             double e) const {
    const char sep = DecimalSeparator;
    return "  I=" + std::to_string(iter) + "  X1=" + FormatFixed(x1, 5, 10, sep) +
           "  X2=" + FormatFixed(x2, 5, 10, sep) + "  X3=" + FormatFixed(x3, 5, 10, sep) +
           "  E=" + FormatFixed(e, 6, 12, sep);
}

void TKV_OptimizationDemo::Calc(TKV_Optimization& owner, const TOptParams& p) {
    double e = Target(p[0], p[1], p[2]);
    owner.TargetValue = e;
    // CalcTarget counts before it calls the handler, so the first line shows I=1.
    if (OnLine) OnLine(FormatLine(owner.IterCount(), p[0], p[1], p[2], e));
    if (OnEvaluation) OnEvaluation(owner.IterCount(), p[0], p[1], p[2], e);
}

void TKV_OptimizationDemo::OPTIBeforeCalc(TKV_Optimization& /*sender*/) {
    if (OnClear) OnClear();
    if (OnLine && FCurrent) OnLine(FCurrent->Caption);
}

}  // namespace rp
