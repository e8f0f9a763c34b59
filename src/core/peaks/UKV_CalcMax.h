#pragma once
// Peak estimators: the position, height (or area) and width of one maximum of an XY array.
// Each estimator keeps the points inside an optional window on the abscissa and on the
// ordinate, runs its Calculate over them and reports failures through ErrorCode and the
// OnErrorCalculation event instead of raising. Result() gives what a run found as numbers;
// PeakEstimateCells turns them into the texts of a result table's row.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

class TKV_CalcMax;
using TCalcMaxEvent = std::function<void(TKV_CalcMax* sender)>;

// What the last run of an estimator found. The values are those the estimator holds: a run
// that fails, or a formula that fails inside a run, leaves the previous ones. Only the
// parabola has a width and coefficients (HasWidth); the others leave them NaN.
struct TPeakEstimate {
    std::string Caption;
    int ErrorCode = 0;  // 0 ok, 1 no or empty source, 2 failed
    double XMax = 0;
    double YMax = 0;  // the integral for the centroid estimator
    int MaxIndex = 0;
    bool HasWidth = false;
    double HalfWidth = std::nan("");
    double ParA = std::nan(""), ParB = std::nan(""), ParC = std::nan("");

    bool Ok() const { return ErrorCode == 0; }
};

class TKV_CalcMax {
  public:
    // `name` is the component name; it becomes the caption until a variant sets its own.
    explicit TKV_CalcMax(const std::string& name = "");
    virtual ~TKV_CalcMax();
    TKV_CalcMax(const TKV_CalcMax&) = delete;
    TKV_CalcMax& operator=(const TKV_CalcMax&) = delete;

    std::string Name;
    std::string Caption;  // the estimator's name in result tables

    // The array read by Execute; not owned, cleared when the array is destroyed.
    TKV_GetXY* source() const { return FSource; }
    void SetSource(TKV_GetXY* s);

    // Windows on the abscissa and on the ordinate (see InFrame for the modes).
    double Min_X = 0, Max_X = 0;
    int XFrameEnabled = 0;
    double Min_Y = 0, Max_Y = 0;
    int YFrameEnabled = 0;

    TCalcMaxEvent OnBeforeCalculation;  // declared for the windows; never raised here
    TCalcMaxEvent OnBeforeExecution;    // declared for the windows; never raised here
    TCalcMaxEvent OnAfterCalculation;   // declared for the windows; never raised here
    TCalcMaxEvent OnErrorCalculation;   // raised whenever an error code is set

    // Runs the estimator; true when ErrorCode is 0 at the end.
    bool Execute();

    // Results (valid after a successful Execute; kept until the next run).
    double XMax() const { return FXMax; }
    double YMax() const { return FYMax; }  // the integral for the centroid estimator
    double HalfWidth() const { return FHalfWidth; }
    int MaxIndex() const { return FMaxIndex; }
    int ErrorCode() const { return FErrorCode; }  // 0 ok, 1 no/empty source, 2 failed
    // The results above as one structure.
    virtual TPeakEstimate Result() const;

    // Window test for one axis value:
    // 0 always, 1 v > Min, 2 v < Max, 3 Min < v < Max, 4 v < Min and v > Max, else never.
    static bool InFrame(int mode, double v, double min, double max);

  protected:
    // Works on the accepted points FX, FY (source indexes in FIndex); may set FMaxPos.
    virtual void Calculate() = 0;

    std::vector<double> FX, FY;
    std::vector<int> FIndex;
    int FLen = 0;
    int FMaxPos = 0;

    double FXMax = 0, FYMax = 0, FHalfWidth = 0;
    int FMaxIndex = 0;
    int FErrorCode = 0;

  private:
    class SourceLink;
    void SetError(int code);
    TKV_GetXY* FSource = nullptr;
    SourceLink* FLink = nullptr;
};

// The maximum of the data: the first accepted point of the largest ordinate.
class TKV_CalcMaxStandart : public TKV_CalcMax {
  public:
    explicit TKV_CalcMaxStandart(const std::string& name = "");

  protected:
    void Calculate() override;
};

// The centre of gravity Σxy/Σy and the integral of the profile (rectangles with the
// right-hand ordinate). YMax holds the integral.
class TKV_CalcMaxCT : public TKV_CalcMax {
  public:
    explicit TKV_CalcMaxCT(const std::string& name = "");

  protected:
    void Calculate() override;
};

// The vertex of the least-squares parabola y = ParA·x² + ParB·x + ParC and its full width
// at half height.
class TKV_CalcMaxPar : public TKV_CalcMax {
  public:
    explicit TKV_CalcMaxPar(const std::string& name = "");

    double ParA() const { return FParA; }
    double ParB() const { return FParB; }
    double ParC() const { return FParC; }
    TPeakEstimate Result() const override;

  protected:
    void Calculate() override;

  private:
    double FParA = 0, FParB = 0, FParC = 0;
};

// The three estimators of one maximum of `xy` as rprofile-cli peak-estimate and the Python
// module run them: the data maximum, then the centre of gravity and the parabola, which with
// `yFrame` see only the points above that fraction of the height the first one found (as in
// the single-maximum window).
struct TPeakEstimates {
    TPeakEstimate Standard, Centroid, Parabola;
};
TPeakEstimates EstimatePeak(TKV_GetXY& xy, std::optional<double> yFrame = std::nullopt);

// Least-squares parabola y = a·x² + b·x + c through the points, solved by Cramer's rule on
// the normal equations. The sums are taken about the mean abscissa and the coefficients are
// transformed back, so peaks far from x = 0 (2θ of 100° with a step of 0.01°) keep their
// digits. `ok` is false when the determinant is zero (fewer than three distinct abscissas).
// xc, ac, bc, cc: the shift and the coefficients about it (y = ac·t² + bc·t + cc, t = x − xc).
struct TParabolaFit {
    bool ok = false;
    double a = 0, b = 0, c = 0;
    double xc = 0, ac = 0, bc = 0, cc = 0;
};
TParabolaFit FitParabola(const double* x, const double* y, int n);

// Interplanar spacing d = (lambda / 2) / sin(twoTheta / 2) of a position in degrees 2θ.
double InterplanarSpacing(double twoTheta, double lambda);

// The texts of an estimator's row in a result table from the position column on: the
// position and its interplanar spacing with 5 decimals, the height (the integral of the
// centroid) with 2, then the half-width with 5 for an estimator that has one; at most 12
// significant digits, `sep` the decimal separator.
std::vector<std::string> PeakEstimateCells(const TPeakEstimate& e, double lambda, char sep);

}  // namespace rp
