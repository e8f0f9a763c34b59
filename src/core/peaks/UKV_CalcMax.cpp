#include "core/peaks/UKV_CalcMax.h"

#include <cmath>
#include <exception>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

// Watches the source array: when it is destroyed the estimator forgets it.
class TKV_CalcMax::SourceLink : public TKV_GetXY_Main {
  public:
    explicit SourceLink(TKV_CalcMax* owner) : owner_(owner) {}
    double GetY_for_X(double) override { return 0; }

  protected:
    void Notification(TKV_GetXY_Main* destroyed) override {
        if (owner_->FSource && static_cast<TKV_GetXY_Main*>(owner_->FSource) == destroyed)
            owner_->FSource = nullptr;
    }

  private:
    TKV_CalcMax* owner_;
};

TKV_CalcMax::TKV_CalcMax(const std::string& name)
    : Name(name), Caption(name), FLink(new SourceLink(this)) {}

TKV_CalcMax::~TKV_CalcMax() {
    delete FLink;
}

TPeakEstimate TKV_CalcMax::Result() const {
    TPeakEstimate e;
    e.Caption = Caption;
    e.ErrorCode = FErrorCode;
    e.XMax = FXMax;
    e.YMax = FYMax;
    e.MaxIndex = FMaxIndex;
    return e;
}

void TKV_CalcMax::SetSource(TKV_GetXY* s) {
    if (FSource == s) return;
    if (FSource) FSource->RemoveFreeNotification(FLink);
    FSource = s;
    if (FSource) FSource->FreeNotification(FLink);
}

bool TKV_CalcMax::InFrame(int mode, double v, double min, double max) {
    switch (mode) {
        case 0:
            return true;
        case 1:
            return v > min;
        case 2:
            return v < max;
        case 3:
            return v > min && v < max;
        case 4:
            return v < min && v > max;
        default:
            return false;
    }
}

void TKV_CalcMax::SetError(int code) {
    FErrorCode = code;
    if (OnErrorCalculation) OnErrorCalculation(this);
}

bool TKV_CalcMax::Execute() {
    if (!FSource || FSource->Count() <= 0) {
        SetError(1);
        return false;
    }
    FErrorCode = 0;
    const int count = FSource->Count();
    FX.clear();
    FY.clear();
    FIndex.clear();
    FX.reserve(static_cast<size_t>(count));
    FY.reserve(static_cast<size_t>(count));
    FIndex.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double x = FSource->GetX(i), y = FSource->GetY(i);
        if (InFrame(XFrameEnabled, x, Min_X, Max_X) && InFrame(YFrameEnabled, y, Min_Y, Max_Y)) {
            FX.push_back(x);
            FY.push_back(y);
            FIndex.push_back(i);
        }
    }
    FLen = static_cast<int>(FX.size());
    FMaxPos = 0;
    bool failed = FLen == 0;
    if (!failed) {
        try {
            Calculate();
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed)
        SetError(2);
    else if (FMaxPos >= 0 && FMaxPos < FLen)
        FMaxIndex = FIndex[static_cast<size_t>(FMaxPos)];
    FX.clear();
    FY.clear();
    FIndex.clear();
    FX.shrink_to_fit();
    FY.shrink_to_fit();
    FIndex.shrink_to_fit();
    FLen = 0;
    return FErrorCode == 0;
}

// ---- the maximum of the data ----

TKV_CalcMaxStandart::TKV_CalcMaxStandart(const std::string& name) : TKV_CalcMax(name) {
    Caption = Tr("По данным графика");
}

void TKV_CalcMaxStandart::Calculate() {
    FXMax = FX[0];
    FYMax = FY[0];
    FMaxPos = 0;
    for (int i = 1; i < FLen; ++i)
        if (FY[static_cast<size_t>(i)] > FYMax) {
            FXMax = FX[static_cast<size_t>(i)];
            FYMax = FY[static_cast<size_t>(i)];
            FMaxPos = i;
        }
}

// ---- centre of gravity and integral ----

TKV_CalcMaxCT::TKV_CalcMaxCT(const std::string& name) : TKV_CalcMax(name) {
    Caption = Tr("Интегральный критерий");
}

void TKV_CalcMaxCT::Calculate() {
    double sy = 0, sxy = 0, area = 0;
    for (int i = 0; i < FLen; ++i) {
        double x = FX[static_cast<size_t>(i)], y = FY[static_cast<size_t>(i)];
        sy += y;
        sxy += x * y;
        if (i >= 1) area += y * (x - FX[static_cast<size_t>(i - 1)]);
    }
    // A zero sum of ordinates leaves both results as they were.
    if (sy == 0) return;
    double centre = sxy / sy;
    if (!std::isfinite(centre)) return;
    FXMax = centre;
    FYMax = area;
}

// ---- vertex of a parabola ----

TParabolaFit FitParabola(const double* x, const double* y, int n) {
    TParabolaFit fit;
    fit.a = 1;  // the parabola y = x² when the system is singular
    fit.ac = 1;
    if (n <= 0) return fit;
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += x[i];
    mean /= n;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sty = 0, st2y = 0;
    for (int i = 0; i < n; ++i) {
        double t = x[i] - mean, t2 = t * t;
        s1 += t;
        s2 += t2;
        s3 += t2 * t;
        s4 += t2 * t2;
        sy += y[i];
        sty += t * y[i];
        st2y += t2 * y[i];
    }
    const double nn = n;
    // Normal matrix rows (s4, s3, s2), (s3, s2, s1), (s2, s1, n); right side (st2y, sty, sy).
    double det = s4 * (nn * s2 - s1 * s1) - s3 * (nn * s3 - s1 * s2) + s2 * (s3 * s1 - s2 * s2);
    if (det == 0 || !std::isfinite(det)) return fit;
    double detA =
        st2y * (nn * s2 - s1 * s1) - s3 * (nn * sty - s1 * sy) + s2 * (sty * s1 - s2 * sy);
    double detB =
        s4 * (nn * sty - sy * s1) - st2y * (nn * s3 - s1 * s2) + s2 * (s3 * sy - sty * s2);
    double detC =
        s4 * (s2 * sy - s1 * sty) - s3 * (s3 * sy - s2 * sty) + st2y * (s3 * s1 - s2 * s2);
    double ac = detA / det, bc = detB / det, cc = detC / det;
    if (!std::isfinite(ac) || !std::isfinite(bc) || !std::isfinite(cc)) return fit;
    fit.ok = true;
    fit.xc = mean;
    fit.ac = ac;
    fit.bc = bc;
    fit.cc = cc;
    // y = ac·(x − m)² + bc·(x − m) + cc expanded in powers of x.
    fit.a = ac;
    fit.b = bc - 2 * ac * mean;
    fit.c = (ac * mean - bc) * mean + cc;
    return fit;
}

TKV_CalcMaxPar::TKV_CalcMaxPar(const std::string& name) : TKV_CalcMax(name) {
    Caption = Tr("Вершина параболы");
}

TPeakEstimate TKV_CalcMaxPar::Result() const {
    TPeakEstimate e = TKV_CalcMax::Result();
    e.HasWidth = true;
    e.HalfWidth = FHalfWidth;
    e.ParA = FParA;
    e.ParB = FParB;
    e.ParC = FParC;
    return e;
}

void TKV_CalcMaxPar::Calculate() {
    TParabolaFit fit = FitParabola(FX.data(), FY.data(), FLen);
    // Fewer than three distinct abscissas leave the normal equations singular: no parabola
    // exists, so the run fails and every result keeps its previous value (rather than
    // reporting the vertex of y = x² as a success).
    if (!fit.ok) throw Error(Tr("Парабола не определена: нужно не меньше трёх различных абсцисс"));
    FParA = fit.a;
    FParB = fit.b;
    FParC = fit.c;
    // Vertex and width from the coefficients about the mean abscissa (the same values as
    // from ParA, ParB, ParC, without the cancellation of large terms). Each result is
    // assigned only when its formula succeeds; a failure keeps it and the later ones.
    const double a = fit.ac, b = fit.bc, c = fit.cc;
    if (a == 0) return;
    double ymax = c - b * b / 4 / a;
    if (!std::isfinite(ymax)) return;
    FYMax = ymax;
    double xmax = fit.xc - 0.5 * b / a;
    if (!std::isfinite(xmax)) return;
    FXMax = xmax;
    double disc = b * b - 4 * a * (c - FYMax / 2);
    if (!(disc >= 0)) return;
    double hw = std::fabs(std::sqrt(disc) / a);
    if (!std::isfinite(hw)) return;
    FHalfWidth = hw;
}

double InterplanarSpacing(double twoTheta, double lambda) {
    constexpr double kPi = 3.14159265358979323846;
    return (lambda / 2) / std::sin(twoTheta / 2 * kPi / 180);
}

std::vector<std::string> PeakEstimateCells(const TPeakEstimate& e, double lambda, char sep) {
    std::vector<std::string> cells = {FormatFixed(e.XMax, 5, 12, sep),
                                      FormatFixed(InterplanarSpacing(e.XMax, lambda), 5, 12, sep),
                                      FormatFixed(e.YMax, 2, 12, sep)};
    if (e.HasWidth) cells.push_back(FormatFixed(e.HalfWidth, 5, 12, sep));
    return cells;
}

TPeakEstimates EstimatePeak(TKV_GetXY& xy, std::optional<double> yFrame) {
    TKV_CalcMaxStandart st("CalcMaxSt");
    TKV_CalcMaxCT ct("CalcMaxCT");
    TKV_CalcMaxPar par("CalcMaxPar");
    for (TKV_CalcMax* m : {static_cast<TKV_CalcMax*>(&st), static_cast<TKV_CalcMax*>(&ct),
                           static_cast<TKV_CalcMax*>(&par)})
        m->SetSource(&xy);
    if (st.Execute() && yFrame) {
        for (TKV_CalcMax* m : {static_cast<TKV_CalcMax*>(&ct), static_cast<TKV_CalcMax*>(&par)}) {
            m->YFrameEnabled = 1;
            m->Min_Y = *yFrame * st.YMax();
        }
    }
    ct.Execute();
    par.Execute();
    return {st.Result(), ct.Result(), par.Result()};
}

}  // namespace rp
