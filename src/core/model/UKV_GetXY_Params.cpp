#include <cmath>

#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// Parameter stepping and increments of profile functions; arrays have no parameters.

namespace {

// Factor of a modification mode on the increment.
double ModeFactor(int mode) {
    switch (mode) {
        case 1:
            return 1.0;
        case 2:
            return 0.5;
        case 3:
            return 0.1;
        case 4:
            return 2.0;
        case 5:
            return 10.0;
        default:
            return 0.0;  // 0 "forbidden" and unknown modes never move
    }
}

// q * |q|: the square of q with the sign of q.
inline double SignedSquare(double q) {
    return q * std::fabs(q);
}

}  // namespace

void TKV_GetXY_Main::StepParam(int i) {
    size_t k = static_cast<size_t>(i);
    double f = ModeFactor(FParamMode[k]);
    // A zero factor leaves the value as it is even for an infinite increment; the value is
    // written back all the same, so the setting rules run as for any step.
    double v = f == 0 ? GetParam(i) : GetParam(i) + FParamStep[k] * f * FParamDelta[k];
    SetParam(i, v);
}

void TKV_GetXY_Main::EstimateSteps(TKV_GetXY& residual, bool apply, double scale) {
    TKV_GetXY& r = residual;
    const double c = (FRangeMin + FRangeMax) / 2;  // the centre is taken once
    auto idx = [&r](double x) { return r.IndexOfX(x); };
    for (int i = 0; i < FParamCount; ++i) {
        // The borders are read for every parameter: with apply, a moved position moves them.
        const double a = FRangeMin, b = FRangeMax;
        const double w = std::fabs(b - a);
        double s = 0;
        switch (FParamRole[static_cast<size_t>(i)]) {
            case 1: {  // height
                int g = idx(a), h = idx(b);
                for (int l = g; l <= h; ++l) s += SignedSquare(r.GetY(l) * GetY_for_X(r.GetX(l)));
                s /= std::abs(h - g) + 1;
                break;
            }
            case 2: {  // position: the right half against the left half
                int g = idx(a), h = idx(c), m = idx(b);
                auto q = [&](int l) {
                    double x = r.GetX(l);
                    return SignedSquare(std::fabs(x - c) * r.GetY(l) * GetY_for_X(x));
                };
                for (int l = g; l <= h; ++l) s -= q(l);
                for (int l = h; l <= m; ++l) s += q(l);
                double n = std::abs(m - g) + 1;
                s = s / (n * n) / 10;
                break;
            }
            case 3: {  // symmetric width or exponent: the tails against the inner part
                int g = idx(a), p = idx(a + 0.15 * w), o = idx(b - 0.15 * w), e = idx(b);
                auto q = [&](int l) { return SignedSquare(std::fabs(r.GetX(l) - c) * r.GetY(l)); };
                for (int l = g; l <= p; ++l) s += q(l);
                for (int l = p; l <= o; ++l) s -= q(l);
                for (int l = o; l <= e; ++l) s += q(l);
                double n = std::abs(e - g) + 1;
                s /= n * n;
                break;
            }
            case 4: {  // left width: the left tail against the left inner part
                int g = idx(a), p = idx(a + 0.15 * w), m = idx(c);
                for (int l = g; l <= p; ++l) s += SignedSquare(r.GetY(l));
                for (int l = p; l <= m; ++l) s -= SignedSquare(r.GetY(l));
                double n = std::abs(m - g) + 1;
                s /= n * n;
                break;
            }
            case 5: {  // right width, the mirror image of the left one
                int g = idx(c), p = idx(b - 0.15 * w), m = idx(b);
                for (int l = g; l <= p; ++l) s -= SignedSquare(r.GetY(l));
                for (int l = p; l <= m; ++l) s += SignedSquare(r.GetY(l));
                double n = std::abs(m - g) + 1;
                s /= n * n;
                break;
            }
            default:
                s = 0;
                break;
        }
        FParamDelta[static_cast<size_t>(i)] =
            s > 0 ? std::sqrt(s) * scale : -std::sqrt(std::fabs(s)) * scale;
        if (apply) StepParam(i);
    }
}

std::string TKV_GetXY_Main::KindName() const {
    return rp::KindName(FKind);
}

}  // namespace rp
