/*
 * Keeps the parameters of a profile function consistent and evaluates it over arrays, alone or as
 * a weighted sum of other functions. Width setters go through the virtual WidthCoef, so each
 * side's stored coefficient follows its width. The compound profile shifts the abscissas, lets its
 * components add themselves into a chunk buffer and scales the result. Because it holds raw
 * pointers to components, destruction notices keep that list valid.
 */
#include "core/model/UKV_GetXY_Func.h"

#include <algorithm>
#include <cmath>

namespace rp {

// ---- TKV_GetXY_Func ----

void TKV_GetXY_Func::SetPosition(double v) {
    FPosition = v;
    // With Position 10, left width 1 and right width 2 the range becomes 8 to 14.
    FRangeMin = v - 2 * FWidth_Left;
    FRangeMax = v + 2 * FWidth_Right;
}

void TKV_GetXY_Func::SetWidth_Left(double w) {
    double c = WidthCoef(w);  // may refuse the width: nothing is changed then
    FWidth_Left = w;
    FCoefLeft = c;
}

void TKV_GetXY_Func::SetWidth_Right(double w) {
    double c = WidthCoef(w);
    FWidth_Right = w;
    FCoefRight = c;
}

void TKV_GetXY_Func::SetWidth_LR(double w) {
    WidthCoef(w);  // refuse a bad width before anything is stored
    FWidth_LR = w;
    // Both setters recompute their coefficient even for an unchanged width; the symmetric shapes
    // rely on this when their extra parameter changes.
    SetWidth_Left(w);
    SetWidth_Right(w);
}

double TKV_GetXY_Func::GetParam(int i) const {
    switch (i) {
        case 0:
            return FPosition;
        case 1:
            return FMultiplier;
        default:
            return 0;
    }
}

void TKV_GetXY_Func::SetParam(int i, double v) {
    switch (i) {
        case 0:
            // Goes through the setter so that the range moves with the position.
            SetPosition(v);
            break;
        case 1:
            SetMultiplier(v);
            break;
        default:
            break;
    }
}

void TKV_GetXY_Func::DefineParam(int i, const std::string& name, int role) {
    SetParamName(i, name);
    SetParamRole(i, role);
}

void TKV_GetXY_Func::EvaluateBatch(const double* x, double* y, size_t n) {
    for (size_t i = 0; i < n; ++i) y[i] = GetY_for_X(x[i]);
}

void TKV_GetXY_Func::AccumulateBatch(const double* x, double* y, size_t n) {
    for (size_t i = 0; i < n; ++i) y[i] += GetY_for_X(x[i]);
}

void TKV_GetXY_Func::EvaluateBatch(const std::vector<double>& x, std::vector<double>& y) {
    y.resize(x.size());
    EvaluateBatch(x.data(), y.data(), x.size());
}

void TKV_GetXY_Func::AccumulateBatch(const std::vector<double>& x, std::vector<double>& y) {
    // Only grows: new elements start at zero, and elements of y beyond the length of x stay
    // untouched.
    if (y.size() < x.size()) y.resize(x.size(), 0.0);
    AccumulateBatch(x.data(), y.data(), x.size());
}

void TKV_GetXY_Func::EstimateSteps(TKV_GetXY& residual, bool apply, double scale) {
    // All increments from the unchanged parameters, then scaled by the height current at the
    // moment each one is applied (stepping index 1 changes the divisor of the later ones).
    TKV_GetXY_Main::EstimateSteps(residual, false, scale);
    for (int i = 0; i < ParamCount(); ++i) {
        // The added 1 keeps the divisor at least 1, even for zero height; a height of 99 divides
        // the increment by 100.
        SetParamDelta(i, ParamDelta(i) / (std::fabs(FMultiplier) + 1));
        if (apply) StepParam(i);
    }
}

// ---- TKV_GetXY_Profile_Main ----

TKV_GetXY_Profile_Main::~TKV_GetXY_Profile_Main() {
    // Otherwise a component that outlives this profile would notify a dead object.
    for (TKV_GetXY_Func* f : FComponents) f->RemoveFreeNotification(this);
    FComponents.clear();
}

void TKV_GetXY_Profile_Main::AddComponent(TKV_GetXY_Func* f) {
    // Adding the profile to itself would make Shape recurse without end. Repeated components are
    // accepted and count once per occurrence.
    if (!f || f == this) return;
    FComponents.push_back(f);
    f->FreeNotification(this);
}

void TKV_GetXY_Profile_Main::RemoveComponent(TKV_GetXY_Func* f) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), f), FComponents.end());
    if (f) {
        f->RemoveFreeNotification(this);
        RemoveFreeNotification(f);
    }
}

void TKV_GetXY_Profile_Main::Notification(TKV_GetXY_Main* destroyed) {
    // Compares addresses only, as the object is already being destroyed.
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), destroyed),
                      FComponents.end());
}

double TKV_GetXY_Profile_Main::Shape(double t) {
    double sum = 0;
    // GetY_for_X has already subtracted Position once, so with Position 1 a component centred at
    // 10 appears at x = 12.
    for (TKV_GetXY_Func* f : FComponents) sum += f->CalcY(t - FPosition);
    return FMultiplier * sum;
}

namespace {
constexpr size_t kChunk = 256;  // stack buffers of the compound batch evaluation
}

void TKV_GetXY_Profile_Main::EvaluateBatch(const double* x, double* y, size_t n) {
    double t[kChunk], sum[kChunk];
    for (size_t start = 0; start < n; start += kChunk) {
        size_t m = std::min(kChunk, n - start);
        for (size_t i = 0; i < m; ++i) {
            // Two separate subtractions repeat the rounding of the point-by-point path, which x -
            // 2 * FPosition might not.
            t[i] = (x[start + i] - FPosition) - FPosition;
            sum[i] = 0;
        }
        for (TKV_GetXY_Func* f : FComponents) f->AccumulateBatch(t, sum, m);
        for (size_t i = 0; i < m; ++i) y[start + i] = FMultiplier * (FMultiplier * sum[i]);
    }
}

void TKV_GetXY_Profile_Main::AccumulateBatch(const double* x, double* y, size_t n) {
    double t[kChunk], sum[kChunk];
    // For n = 600 the chunks hold 256, 256 and 88 points.
    for (size_t start = 0; start < n; start += kChunk) {
        size_t m = std::min(kChunk, n - start);
        for (size_t i = 0; i < m; ++i) {
            t[i] = (x[start + i] - FPosition) - FPosition;
            sum[i] = 0;
        }
        for (TKV_GetXY_Func* f : FComponents) f->AccumulateBatch(t, sum, m);
        // Scaling happens in the local buffer's sum, so what y held before is not multiplied.
        for (size_t i = 0; i < m; ++i) y[start + i] += FMultiplier * (FMultiplier * sum[i]);
    }
}

}  // namespace rp
