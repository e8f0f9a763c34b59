#include "core/fitting/UKV_Optimization.h"
#include "core/common/Language.h"

#include <cmath>

namespace rp {

TOptNoticeHook TKV_Optimization::DefaultNotice;

// ---- TKV_Optimization ----

TKV_Optimization::TKV_Optimization() : Params(1, 0.0), FSteps(1, 0.0) {}

void TKV_Optimization::SetParamCount(int n) {
    if (n < 0) n = 0;
    FParamCount = n;
    Params.resize(static_cast<size_t>(n) + 1, 0.0);
    FSteps.resize(static_cast<size_t>(n) + 1, 0.0);
}

void TKV_Optimization::SetUni_Step(double v) {
    FUni_Step = v;
    for (double& s : FSteps) s = v;
}

double TKV_Optimization::CalcTarget(const TOptParams& v) {
    ++FIterCount;
    OnCalcTarget(*this, v);
    return TargetValue;
}

void TKV_Optimization::Execute() {
    if (!OnCalcTarget) {
        const TOptNoticeHook& notice = OnNotice ? OnNotice : DefaultNotice;
        if (notice) notice(Tr("Целевая функция ?"));
        return;
    }
    // Params may have been replaced by the caller: keep the documented length.
    if (Params.size() < static_cast<size_t>(FParamCount) + 1)
        Params.resize(static_cast<size_t>(FParamCount) + 1, 0.0);
    FIterCount = 0;
    if (OnBeforeCalc) OnBeforeCalc(*this);
    if (FParamCount < 1)
        CalcTarget(Params);  // nothing is free: only the value of the given vector
    else
        Optimize();
    if (OnAfterCalc) OnAfterCalc(*this);
}

// ---- Hooke-Jeeves ----

TKV_Optimization_39::TKV_Optimization_39() {
    Caption = Tr("Метод оптимизации Хука-Дживса / равный шаг");
}

void TKV_Optimization_39::ReduceStep() {
    SetUni_Step(FUni_Step / 10);
}

void TKV_Optimization_39::Optimize() {
    const int n = FParamCount;
    TOptParams& p = Params;
    B1 = p;
    X = p;
    B0 = p;
    double fcur = CalcTarget(B1);
    j = 0;
    PM = 0;
    Fb = TargetValue;
    SetUni_Step(FUni_Step * 0.9999);
    const TOptParams& s = FSteps;
    do {
        // Exploratory probe of coordinate j; a failed probe is undone and evaluated again,
        // so the last evaluation is always at Params = B1.
        size_t k = static_cast<size_t>(j);
        p[k] = B1[k] + s[k];
        CalcTarget(p);
        if (TargetValue < fcur) {
            B1[k] = p[k];
        } else {
            p[k] = B1[k] - s[k];
            CalcTarget(p);
            if (TargetValue < fcur) {
                B1[k] = p[k];
            } else {
                p[k] = B1[k];
                CalcTarget(p);
            }
        }
        fcur = TargetValue;
        if (j < n - 1) {
            ++j;
        } else if (Fb - 1e-8 > fcur) {
            // Pattern move from the previous base through the new one.
            for (size_t i = 0; i < static_cast<size_t>(n); ++i) X[i] = 2 * B1[i] - B0[i];
            B0 = B1;
            p = X;
            B1 = p;
            Fb = fcur;
            fcur = CalcTarget(p);
            j = 0;
            PM = 1.0;
        } else if (PM != 1.0) {
            ReduceStep();
            if (StepTooSmall()) return;
            j = 0;
        } else {
            // The pass around the pattern point failed: back to the base.
            X = B0;
            B1 = B0;
            p = B0;
            fcur = CalcTarget(p);
            j = 0;
            Fb = TargetValue;
            PM = 0;
        }
    } while (!StepTooSmall() && WithinIterations() && Min_Error <= TargetValue);
}

// ---- Nelder-Mead ----

TKV_Optimization_46::TKV_Optimization_46() {
    Caption = Tr("Метод оптимизации Нелдера-Мида");
}

void TKV_Optimization_46::Optimize() {
    const double kReflect = 1.0, kContract = 0.5, kExpand = 2.0;
    const size_t n = static_cast<size_t>(FParamCount);
    TOptParams& p = Params;
    TOptParams2 m(n + 1, TOptParams(n));
    TOptParams f(n + 1), c(n), h(n), lo_v(n), r(n), e(n), kv(n);
    auto load = [&p, n](const TOptParams& v) {
        for (size_t k = 0; k < n; ++k) p[k] = v[k];
    };

    SetUni_Step(FUni_Step * 0.9999);
    for (size_t k = 0; k < n; ++k) m[0][k] = p[k];
    for (size_t v = 1; v <= n; ++v) {
        m[v] = m[0];
        m[v][v - 1] += FSteps[v - 1];
    }
    for (size_t v = 0; v <= n; ++v) {
        load(m[v]);
        f[v] = CalcTarget(p);
    }

    double spread = 0;
    do {
        // Worst, best and second-worst vertex. Values at or beyond +-1e20 (or not numbers)
        // find no vertex; the first vertex stands in then.
        double hi = -1e20, lo = 1e20;
        size_t ih = 0, il = 0;
        for (size_t v = 0; v <= n; ++v) {
            if (f[v] > hi) {
                hi = f[v];
                ih = v;
            }
            if (f[v] < lo) {
                lo = f[v];
                il = v;
            }
        }
        double hi2 = -1e20;
        for (size_t v = 0; v <= n; ++v)
            if (v != ih && f[v] > hi2) hi2 = f[v];

        for (size_t k = 0; k < n; ++k) {
            double sum = 0;
            for (size_t v = 0; v <= n; ++v)
                if (v != ih) sum += m[v][k];
            c[k] = sum / static_cast<double>(n);
        }
        h = m[ih];
        lo_v = m[il];

        for (size_t k = 0; k < n; ++k) r[k] = c[k] + kReflect * (c[k] - h[k]);
        load(r);
        double fr = CalcTarget(p);

        if (fr < lo) {
            for (size_t k = 0; k < n; ++k) e[k] = kExpand * r[k] + (1 - kExpand) * c[k];
            load(e);
            double fe = CalcTarget(p);
            if (fe < lo) {
                m[ih] = e;
                f[ih] = fe;
            } else {
                m[ih] = r;
                f[ih] = fr;
            }
        } else if (fr > hi2) {
            if (fr <= hi) {
                h = r;
                f[ih] = fr;
            }
            for (size_t k = 0; k < n; ++k) kv[k] = kContract * h[k] + (1 - kContract) * c[k];
            load(kv);
            double fk = CalcTarget(p);
            if (fk <= hi) {
                m[ih] = kv;
                f[ih] = fk;
            } else {
                for (size_t v = 0; v <= n; ++v) {
                    for (size_t k = 0; k < n; ++k) m[v][k] = (m[v][k] + lo_v[k]) / 2;
                    load(m[v]);
                    f[v] = CalcTarget(p);
                }
                m[ih] = r;
                f[ih] = fr;
            }
        } else {
            m[ih] = r;
            f[ih] = fr;
        }

        double sum = 0, sum2 = 0;
        for (size_t v = 0; v <= n; ++v) {
            sum += f[v];
            sum2 += f[v] * f[v];
        }
        double count = static_cast<double>(n + 1);
        spread = (sum2 - sum * sum / count) / count;
    } while (WithinIterations() && Min_Error <= spread);
    // The best vertex is not copied back: Params holds the vector evaluated last.
}

// ---- Powell ----

TKV_Optimization_108::TKV_Optimization_108() {
    Caption = Tr("Метод сопряженных направлений Пауэлла");
}

double TKV_Optimization_108::LineStep(int i, TOptParams& trial, const TOptParams2& u, double t1,
                                      double t2, double t3, double h) {
    const size_t n = static_cast<size_t>(FParamCount);
    const TOptParams& dir = u[static_cast<size_t>(i)];
    auto phi = [&](double t) {
        for (size_t k = 0; k < n; ++k) trial[k] = t * dir[k] + Params[k];
        return CalcTarget(trial);
    };
    double f1 = phi(t1);
    double f2 = phi(t2);
    double f3 = phi(t3);
    double d = (f2 - f1) / h;
    double c = ((f1 + f3) / 2 - f2) / (h * h);
    // Vertex of the parabola through the three points (no test that it opens upwards).
    double a = c == 0 ? t2 : (t1 + t2) / 2 - (d / 2) / c;
    for (size_t k = 0; k < n; ++k) Params[k] += a * dir[k];
    return a;
}

void TKV_Optimization_108::Optimize() {
    const int n = FParamCount;
    const size_t nn = static_cast<size_t>(n);
    TOptParams trial(nn);
    TOptParams2 u(nn + 1, TOptParams(nn, 0.0));  // rows 0..N-1 directions, row N line steps
    for (size_t i = 0; i < nn; ++i) u[i][i] = 1.0;
    double h = 4.0;  // the caller's Uni_Step is not used
    const double t2 = 0;
    bool failed = false;
    double s2 = 0;
    do {
        h *= 0.8;
        SetUni_Step(h);
        double t1 = t2 - h, t3 = t2 + h;
        for (int i = n - 1; i >= 0; --i)
            u[nn][static_cast<size_t>(i)] = LineStep(i, trial, u, t1, t2, t3, h);
        u[nn][nn - 1] = LineStep(n - 1, trial, u, t1, t2, t3, h);
        for (size_t q = 0; q + 1 < nn; ++q) u[q] = u[q + 1];
        // The new last direction: the line steps of this cycle, normalised. A zero or
        // non-finite length cannot be normalised and ends the run after this cycle.
        double sum = 0;
        for (size_t i = 0; i < nn; ++i) sum += u[nn][i] * u[nn][i];
        double s = std::sqrt(sum);
        s2 = s * s;
        if (s == 0 || !std::isfinite(s)) {
            failed = true;
        } else {
            for (size_t i = 0; i < nn; ++i) u[nn - 1][i] = u[nn][i] / s;
        }
    } while (
        !(StepTooSmall() || !WithinIterations() || Min_Error > TargetValue || s2 < 1e-8 || failed));
}

}  // namespace rp
