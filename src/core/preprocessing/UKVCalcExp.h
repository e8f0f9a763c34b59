#pragma once
// Processing steps: a step reads one XY array (its source), builds a transformed profile on
// plain working vectors and writes it into a second array (its destination). The step dialogs
// bind steps to their arrays, set the parameters, run Execute and collect the description
// lines (ADD_TEXT) for the protocol.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

class TKV_Calc;

// Notification event of a step; the sender is the step.
using TKV_CalcEvent = std::function<void(TKV_Calc* sender)>;
// The string list that receives description lines (protocol lines).
using TKV_TextList = std::vector<std::string>;

class TKV_Calc {
  public:
    TKV_Calc();
    virtual ~TKV_Calc();
    TKV_Calc(const TKV_Calc&) = delete;
    TKV_Calc& operator=(const TKV_Calc&) = delete;

    // The input profile (not owned).
    TKV_GetXY* Source() const { return FSource; }
    void SetSource(TKV_GetXY* a) { FSource = a; }
    // The output profile (not owned). Binding the source itself processes it in place.
    TKV_GetXY* Distance() const { return FDistance; }
    void SetDistance(TKV_GetXY* a) { FDistance = a; }

    TKV_CalcEvent OnBeforeCalc;
    TKV_CalcEvent OnAfterCalc;
    TKV_CalcEvent OnErrorCalc;  // bound by forms; no step raises it

    // Runs the step: the destination becomes a copy of the source, Calculate transforms the
    // working copy, and the result replaces the destination's points. Throws rp::Error when
    // the source or the destination is not assigned.
    void Execute();

    // One-line description of the step; the base gives the kind text.
    virtual std::string GetText();
    // Appends the description to a list (call after Execute: some steps change their texts
    // while calculating).
    virtual void ADD_TEXT(TKV_TextList& list);

    const std::string& KindText() const { return FKindText; }
    const std::string& ExtraText() const { return FExtraText; }

  protected:
    // The transformation itself, on the working arrays.
    virtual void Calculate() = 0;

    // Working-array accessors used by Calculate.
    double SrcX(int i) const { return FSrcX[static_cast<size_t>(i)]; }
    double SrcY(int i) const { return FSrcY[static_cast<size_t>(i)]; }
    double DistY(int i) const { return FDistY[static_cast<size_t>(i)]; }
    void SetDistX(int i, double v) { FDistX[static_cast<size_t>(i)] = v; }
    void SetDistY(int i, double v) { FDistY[static_cast<size_t>(i)] = v; }

    // Loads the working arrays from Source and Distance (FCount from the source); when the
    // destination's abscissas are not those of the source, point for point, the destination
    // arrays start as a copy of the source arrays instead.
    void LoadWorkingArrays();

    std::string FKindText;
    std::string FExtraText;
    int FCount = 0;
    std::vector<double> FSrcX, FSrcY, FDistX, FDistY;
    double FSlope = 0;
    double FIntercept = 0;

  private:
    void ReleaseWorkingArrays();
    TKV_GetXY* FSource = nullptr;
    TKV_GetXY* FDistance = nullptr;
};

// Runs `step` from `source` into `result` (its points replaced; the name and caption those
// of the source) and returns the step's protocol lines: a step on its own, as rprofile-cli's
// step commands and the Python module run it.
TKV_TextList RunStep(TKV_Calc& step, TKV_GetXY& source, TKV_GetXY& result);

// ---- smoothing ----

class TKV_Smooth : public TKV_Calc {
  public:
    TKV_Smooth();
    // Width of the smoothing window in points.
    int WidthOfBase() const { return FWidthOfBase; }
    void SetWidthOfBase(int w) { FWidthOfBase = w; }

  protected:
    int FWidthOfBase = 0;
    // A remark added to the description when the last run had to leave the profile as it
    // was; empty otherwise.
    std::string FNote;
    friend class TKV_SmoothALL;
};

// Centred moving average; the width is raised to at least 3 and made odd (stored back).
class TKV_SmoothLine : public TKV_Smooth {
  public:
    std::string GetText() override;

  protected:
    void Calculate() override;
};

// The fixed five-point least-squares cubic smoother (the width only names the step). A
// profile of fewer than five points is left as it was.
class TKV_SmoothKub : public TKV_Smooth {
  public:
    std::string GetText() override;

  protected:
    void Calculate() override;
};

// Moving median over 2·(WidthOfBase div 2) + 1 points.
class TKV_SmoothMed : public TKV_Smooth {
  public:
    std::string GetText() override;

  protected:
    void Calculate() override;
};

// One of the three smoothers chosen by SmoothMode: 0 linear, 1 cubic, 2 median. Any other
// mode leaves the profile as it was.
class TKV_SmoothALL : public TKV_Smooth {
  public:
    int SmoothMode() const { return FSmoothMode; }
    void SetSmoothMode(int m) { FSmoothMode = m; }
    std::string GetText() override;

  protected:
    void Calculate() override;

  private:
    int FSmoothMode = 0;
};

// Moving median of `y` over windows of 2h + 1 points, written to out[e] for
// e = h + 1 … n − 1 − h (other entries untouched). The value is the middle element of the
// window sorted in descending order; a running order structure keeps the cost per point
// independent of the profile length.
void MovingMedian(const std::vector<double>& y, int h, std::vector<double>& out);

// ---- background ----

// Least-squares linear background through the marked regions, subtracted from the profile;
// results that are not positive become a tiny positive value (0.00001 + r/10000000 with r
// drawn uniformly from 0 … 99 by a generator seeded with RandomSeed at every run).
class TKV_DelFon : public TKV_Calc {
  public:
    TKV_DelFon();

    // Index of the last point of the left region (the yellow mark).
    int LeftPoint() const { return FLeftPoint; }
    void SetLeftPoint(int i) { FLeftPoint = i; }
    // Index of the first point of the right region (the red mark).
    int RightPoint() const { return FRightPoint; }
    void SetRightPoint(int i) { FRightPoint = i; }
    // Regions: bit 1 left (0 … LeftPoint), bit 2 right (RightPoint … N−1), 0 alone the
    // middle (LeftPoint … RightPoint).
    int Mode() const { return FMode; }
    void SetMode(int m) { FMode = m; }
    // Receives the fitted background line, one point per source abscissa; may be null.
    TKV_GetXY* Fon() const { return FFon; }
    void SetFon(TKV_GetXY* a) { FFon = a; }
    // Seed of the generator of the small positive floor values.
    uint32_t RandomSeed() const { return FRandomSeed; }
    void SetRandomSeed(uint32_t s) { FRandomSeed = s; }

    // The line y = Slope·x + Intercept of the last run.
    double Slope() const { return FSlope; }
    double Intercept() const { return FIntercept; }
    // The regions of the last run held two abscissas or more, so the line was fitted; else
    // it is the zero line and nothing was taken off.
    bool LineFitted() const { return FLineFitted; }

    std::string GetText() override;
    void ADD_TEXT(TKV_TextList& list) override;

  protected:
    void Calculate() override;

  private:
    int FLeftPoint = 0;
    int FRightPoint = 0;
    int FMode = 3;
    TKV_GetXY* FFon = nullptr;
    uint32_t FRandomSeed = 1;
    bool FLineFitted = false;
};

// The uniform draw 0 … 99 used by the background floor: the standard 32-bit Mersenne
// twister with rejection of the biased top range, so a seed gives the same draws on every
// platform.
class TFloorRandom {
  public:
    explicit TFloorRandom(uint32_t seed) : engine_(seed) {}
    int Next100();

  private:
    std::mt19937 engine_;
};

// Manual background: the straight line through two nodes (xL, yL) and (xR, yR) is
// subtracted from every point of `data` (not clipped) into `calc`; `fon` (may be null)
// receives the two nodes. When both nodes share one abscissa the line is horizontal at the
// mean of the two ordinates.
void SubtractNodeLine(TKV_GetXY& data, double xL, double yL, double xR, double yR, TKV_GetXY& calc,
                      TKV_GetXY* fon);

// ---- Kα doublet ----

// Shift of the Kα2 component along a profile of n points from x0 to x1 (2θ, degrees).
struct TDubletShift {
    double theta = 0;  // mean Bragg angle, radians
    double delta = 0;  // doublet separation, degrees of 2θ
    double step = 0;   // mean sampling step (x1 − x0) / n
    double r = 0;      // shift in steps
    long long e = 0;   // integer part of r (toward zero)
    double f = 0;      // fractional part r − e
};
TDubletShift ComputeDubletShift(double x0, double x1, int n, double lalfa1, double lalfa2);

// How the Rachinger recursion finds where the Kα2 image of a point lies.
enum TDubletShiftMode {
    // At each point's own angle: the Kα1 angle 2θ' with sin θ' = (λ1/λ2)·sin θ of the point,
    // the corrected profile interpolated there by the cubic through the four points around it
    // (the default). The doublet separation grows with tan θ, so this is the one that holds
    // over a wide pattern.
    dsPerPoint = 0,
    // One mean shift for the whole profile, from its mean angle and its mean step.
    dsMean = 1,
};

// The intensity of the Kα2 line to that of Kα1 that the Rachinger correction takes.
inline constexpr double kDubletRatio = 0.5;

// Removal of the Kα2 component by the Rachinger recursion.
class TKV_Dublet : public TKV_Calc {
  public:
    TKV_Dublet();
    double Lalfa1() const { return FLalfa1; }
    void SetLalfa1(double v) { FLalfa1 = v; }
    double Lalfa2() const { return FLalfa2; }
    void SetLalfa2(double v) { FLalfa2 = v; }
    // 0 recursion from the left, 1 from the right, 2 no correction.
    int mode_dublet() const { return Fmode_dublet; }
    void Setmode_dublet(int m) { Fmode_dublet = m; }
    // I(Kα2) / I(Kα1), the ratio of the intensities of the two lines at corresponding points
    // that the recursion from the left takes off (kDubletRatio by default); the recursion from
    // the right takes the whole value. A ratio outside 0 … 1 leaves the profile unchanged and
    // says so.
    double Ratio() const { return FRatio; }
    void SetRatio(double r) { FRatio = r; }

    // dsPerPoint (default) or dsMean; the protocol line names the one used.
    int ShiftMode() const { return FShiftMode; }
    void SetShiftMode(int m) { FShiftMode = m; }

    // The mean shift computed by the last run in dsMean (zero before any run, in mode 2 and
    // in dsPerPoint).
    const TDubletShift& LastShift() const { return FShift; }

  protected:
    void Calculate() override;

  private:
    void CorrectMean();
    void CorrectPerPoint();

    double FLalfa1 = 0;
    double FLalfa2 = 0;
    double FRatio = kDubletRatio;
    int Fmode_dublet = 0;
    int FShiftMode = dsPerPoint;
    TDubletShift FShift;
};

// The Kα1 angle (2θ, degrees) whose Kα2 line falls at twoTheta: sin θ' = (λ1/λ2)·sin θ.
double DubletKa1Angle(double twoTheta, double lalfa1, double lalfa2);
// The angle where the Kα2 line of a Kα1 line at twoTheta falls (sin θ'' = (λ2/λ1)·sin θ);
// NaN when it would lie beyond 180°.
double DubletKa2Angle(double twoTheta, double lalfa1, double lalfa2);

}  // namespace rp
