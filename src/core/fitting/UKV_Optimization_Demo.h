#pragma once
// The demonstration of the three minimisers on a fixed three-parameter problem,
//   E = (x1 - 2)^2 + (x2 - 50)^2 + (x3 + 2)^4, minimum 0 at (2, 50, -2),
// started from (4, -2, 3), with one protocol line per target evaluation. The demonstration
// window and `rprofile-cli optimize-demo` both run it; the minimisers keep their changed
// Uni_Step between runs, so a second run of the same method takes a different path.
#include <functional>
#include <string>

#include "core/fitting/UKV_Optimization.h"

namespace rp {

class TKV_OptimizationDemo {
  public:
    // Method index as in the method chooser: Hooke-Jeeves, Nelder-Mead, Powell (any other
    // index runs Powell).
    enum { dmHookeJeeves = 0, dmNelderMead = 1, dmPowell = 2 };

    TKV_OptimizationDemo();
    TKV_OptimizationDemo(const TKV_OptimizationDemo&) = delete;
    TKV_OptimizationDemo& operator=(const TKV_OptimizationDemo&) = delete;

    TKV_Optimization_39 OPTI;
    TKV_Optimization_46 opti46;
    TKV_Optimization_108 opti108;

    char DecimalSeparator = ',';
    // The protocol: cleared at the start of a run, then one line at a time.
    std::function<void()> OnClear;
    std::function<void(const std::string& line)> OnLine;
    // Each evaluation as numbers: its number, the trial point and the target there.
    std::function<void(int iter, double x1, double x2, double x3, double e)> OnEvaluation;

    // Picks the minimiser of `method`, sets 3 parameters from (4, -2, 3) and Min_Error 1e-7,
    // and runs it.
    void Run(int method);
    TKV_Optimization_Many* Current() const { return FCurrent; }
    TKV_Optimization_Many* MinimiserOf(int method);

    static double Target(double x1, double x2, double x3);
    // "  I=1  X1=4,00000  X2=-2,00000  X3=3,00000  E=3333,000000"
    std::string FormatLine(int iter, double x1, double x2, double x3, double e) const;

  private:
    void Calc(TKV_Optimization& owner, const TOptParams& p);
    void OPTIBeforeCalc(TKV_Optimization& sender);

    TKV_Optimization_Many* FCurrent = nullptr;
};

}  // namespace rp
