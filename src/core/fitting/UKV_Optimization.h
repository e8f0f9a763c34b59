#pragma once
// Derivative-free minimisers. A minimiser owns a parameter vector, asks its owner for the
// target value of trial vectors through OnCalcTarget (the handler writes TargetValue), and
// moves the vector until one of its stop rules holds:
//   TKV_Optimization_39   Hooke-Jeeves pattern search with one step for all coordinates
//   TKV_Optimization_46   Nelder-Mead simplex
//   TKV_Optimization_108  Powell's conjugate directions with parabolic line steps
// Execute is the only way to run one. Max_Iteration counts target evaluations (<= 0: no
// limit); every run changes Uni_Step, so a caller that wants a given start step writes it
// before every Execute.
#include <functional>
#include <string>
#include <vector>

namespace rp {

using TOptParams = std::vector<double>;
using TOptParams2 = std::vector<TOptParams>;

class TKV_Optimization;

// Target handler: reads entries 0..N-1 of `prms` (Params itself, a copy of it or a separate
// trial vector of length N) and writes the value into owner.TargetValue.
using TEventTarget = std::function<void(TKV_Optimization& owner, const TOptParams& prms)>;
using TOptNotifyEvent = std::function<void(TKV_Optimization& sender)>;
// Shows a notice to the user (the core shows nothing itself).
using TOptNoticeHook = std::function<void(const std::string& text)>;

class TKV_Optimization {
  public:
    TKV_Optimization();
    virtual ~TKV_Optimization() = default;
    TKV_Optimization(const TKV_Optimization&) = delete;
    TKV_Optimization& operator=(const TKV_Optimization&) = delete;

    // Component name (as in a form definition).
    std::string Name;

    int Max_Iteration = 0;  // limit on target evaluations; <= 0 means none
    double Min_Error = 1e-7;
    TOptNotifyEvent OnAfterCalc, OnBeforeCalc;
    TEventTarget OnCalcTarget;
    double TargetValue = 0;  // written by the OnCalcTarget handler
    std::string Caption;
    double Min_Step = 0;  // lower limit of Uni_Step; <= 0 switches the step test off

    // Notice shown when Execute finds no target handler; falls back to DefaultNotice.
    TOptNoticeHook OnNotice;
    // Process-wide fallback notice (the GUI points it at its message service once).
    static TOptNoticeHook DefaultNotice;

    int ParamCount() const { return FParamCount; }
    // N := n; Params and Steps get length n + 1, keeping existing values, new ones zero.
    void SetParamCount(int n);
    void SetParam(int index, double value) { Params[static_cast<size_t>(index)] = value; }
    double GetParam(int index) const { return Params[static_cast<size_t>(index)]; }
    // Length N + 1: entries 0..N-1 hold the start vector and, after a run, the result.
    TOptParams Params;
    const TOptParams& Steps() const { return FSteps; }
    int IterCount() const { return FIterCount; }
    double Uni_Step() const { return FUni_Step; }
    // Stores the common step and sets every element of Steps to it.
    void SetUni_Step(double v);

    // Runs the minimiser: without a target handler shows "Целевая функция ?" and returns;
    // otherwise IterCount := 0, OnBeforeCalc, Optimize, OnAfterCalc. Exceptions of the handler
    // leave the run (OnAfterCalc does not fire then).
    void Execute();

  protected:
    virtual void Optimize() = 0;
    // IterCount + 1, call the handler with the vector, return TargetValue.
    double CalcTarget(const TOptParams& v);
    // True while the evaluation limit is not exceeded.
    bool WithinIterations() const { return !(FIterCount > Max_Iteration && Max_Iteration > 0); }
    bool StepTooSmall() const { return FUni_Step < Min_Step && Min_Step > 0; }

    int FParamCount = 0;
    TOptParams FSteps;
    int FIterCount = 0;
    double FUni_Step = 0;
};

class TKV_Optimization_Many : public TKV_Optimization {
  public:
    // Working state of the Hooke-Jeeves search (kept between runs).
    const TOptParams& PatternPoint() const { return X; }
    const TOptParams& PreviousBase() const { return B0; }
    const TOptParams& CurrentBase() const { return B1; }

  protected:
    virtual void ReduceStep() = 0;

    TOptParams X, B0, B1;
    double Fb = 0, PM = 0;
    int j = 0;
};

class TKV_Optimization_39 : public TKV_Optimization_Many {
  public:
    TKV_Optimization_39();

  protected:
    void Optimize() override;
    void ReduceStep() override;  // Uni_Step / 10
};

class TKV_Optimization_46 : public TKV_Optimization_Many {
  public:
    TKV_Optimization_46();

  protected:
    void Optimize() override;
    void ReduceStep() override {}  // not used by the simplex
};

class TKV_Optimization_108 : public TKV_Optimization_Many {
  public:
    TKV_Optimization_108();

  protected:
    void Optimize() override;
    void ReduceStep() override {}  // not used: the line step follows its own schedule

  private:
    double LineStep(int i, TOptParams& trial, const TOptParams2& u, double t1, double t2, double t3,
                    double h);
};

}  // namespace rp
