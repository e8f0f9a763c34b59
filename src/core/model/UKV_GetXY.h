#pragma once
// XY arrays: the root of arrays and profile functions (TKV_GetXY_Main), the abstract sampled
// array (TKV_GetXY) and the series-bound array (TKV_GetXYforSeries).
#include <string>
#include <vector>

#include "core/model/Series.h"

namespace rp {

class TKV_GetXY;

// Copy modes returned by the array selection and applied by the receiving window.
enum TCopyMode { cmWhole = 0, cmFragment = 1, cmChart = 2 };

class TKV_GetXY_Main {
  public:
    TKV_GetXY_Main() = default;
    virtual ~TKV_GetXY_Main();
    TKV_GetXY_Main(const TKV_GetXY_Main&) = delete;
    TKV_GetXY_Main& operator=(const TKV_GetXY_Main&) = delete;

    // Component name (as in a form definition), written into some file headers.
    std::string Name;

    virtual double CalcY(double x) { return GetY_for_X(x); }
    virtual void SetCaption(const std::string& s) { FCaption = s; }
    virtual std::string GetCaption() const { return FCaption; }
    virtual void SetXMin(double v) { FXMin = v; }
    virtual void SetXMax(double v) { FXMax = v; }
    virtual double GetXMin() const { return FXMin; }
    virtual double GetXMax() const { return FXMax; }
    virtual double GetParam(int /*i*/) const { return 0; }
    virtual void SetParam(int /*i*/, double /*v*/) {}
    virtual void StepParam(int i);
    virtual void EstimateSteps(TKV_GetXY& residual, bool apply, double scale);
    virtual double GetY_for_X(double x) = 0;

    std::string Caption() const { return GetCaption(); }

    // Charts that show the array; setting one clears the other.
    IChart* Link_Chart() const { return FLink_Chart; }
    IChart* Link_DBChart() const { return FLink_DBChart; }
    void SetLink_Chart(IChart* c);
    void SetLink_DBChart(IChart* c);

    // Parameter tables of profile functions.
    int ParamCount() const { return FParamCount; }
    void SetParamCount(int n);
    std::string ParamName(int i) const { return FParamName[static_cast<size_t>(i)]; }
    void SetParamName(int i, const std::string& s);  // cut to 32 characters
    int ParamRole(int i) const { return FParamRole[static_cast<size_t>(i)]; }
    void SetParamRole(int i, int v) { FParamRole[static_cast<size_t>(i)] = v; }
    int ParamMode(int i) const { return FParamMode[static_cast<size_t>(i)]; }
    void SetParamMode(int i, int v) { FParamMode[static_cast<size_t>(i)] = v; }
    double ParamDelta(int i) const { return FParamDelta[static_cast<size_t>(i)]; }
    void SetParamDelta(int i, double v) { FParamDelta[static_cast<size_t>(i)] = v; }
    double ParamStep(int i) const { return FParamStep[static_cast<size_t>(i)]; }
    void SetParamStep(int i, double v) { FParamStep[static_cast<size_t>(i)] = v; }

    int Kind() const { return FKind; }
    std::string KindName() const;
    double SampleStep() const { return FSampleStep; }
    void SetSampleStep(double v) { FSampleStep = v; }
    double RangeMin() const { return FRangeMin; }
    double RangeMax() const { return FRangeMax; }

    // Destruction notices between components: `observer` is told (Notification) when this
    // object is destroyed; the link is dropped when either side dies.
    void FreeNotification(TKV_GetXY_Main* observer);
    void RemoveFreeNotification(TKV_GetXY_Main* observer);

  protected:
    virtual void Notification(TKV_GetXY_Main* /*destroyed*/) {}

    std::string FCaption;
    IChart* FLink_Chart = nullptr;
    IChart* FLink_DBChart = nullptr;
    double FXMin = 0, FXMax = 0;
    int FParamCount = 0;
    std::vector<std::string> FParamName;
    std::vector<int> FParamRole, FParamMode;
    std::vector<double> FParamDelta, FParamStep;
    int FKind = 0;
    double FSampleStep = 0;
    double FRangeMin = 0, FRangeMax = 0;

  private:
    std::vector<TKV_GetXY_Main*> FFreeNotifies;
};

// File-kind names shown by the selection dialog.
std::string FileKindName(int kind);

class TKV_GetXY : public TKV_GetXY_Main {
  public:
    bool Active() const { return FActive; }
    virtual void SetActive(bool b) { FActive = b; }
    bool Exp_List_Enable = true;
    int FFileKind = 0;
    // Wavelength (Kα1, Å) the file of the points gave, for the anode choices; 0 when none.
    double FWavelength = 0;
    // Kα2 (Å) when the file gave it with Kα1, for the Kα2 removal; 0 when not.
    double FWavelength2 = 0;
    // Kα2/Kα1 intensity ratio the file stated, for the Kα2 removal; 0 when none.
    double FRatio = 0;

    virtual int Count() const = 0;
    virtual double GetChartXMax() const = 0;
    virtual double GetChartYMax() const = 0;
    virtual double GetChartXMin() const = 0;
    virtual double GetChartYMin() const = 0;
    virtual void SetChartXMax(double v) = 0;
    virtual void SetChartYMax(double v) = 0;
    virtual void SetChartXMin(double v) = 0;
    virtual void SetChartYMin(double v) = 0;
    virtual double GetY(int i) const = 0;
    virtual double GetX(int i) const = 0;
    virtual void SetY(int i, double v) = 0;
    virtual void SetX(int i, double v) = 0;
    virtual void AddXY(double x, double y) = 0;
    virtual void Clear() = 0;
    virtual double FirstX() const { return GetX(0); }
    virtual double LastX() const { return GetX(Count() - 1); }
    // First I in 0..Count-2 with X(I) + 1e-10 >= x, else Count - 1 (0 when empty).
    virtual int IndexOfX(double x) const;
    virtual int FindMaxAverage(int n) const;
    virtual void AddAll(TKV_GetXY& src);
    virtual void AddRange(TKV_GetXY& src, int mode);
    virtual void AddFunction(TKV_GetXY_Main& f);
    virtual void AddBetween(TKV_GetXY& src, double xLow, double xHigh);
    virtual void AddFragment(TKV_GetXY& src) { AddRange(src, 3); }
    virtual void AddChartRange(TKV_GetXY& src);
    virtual void CopyTo(TKV_GetXY& dest) const;
    virtual double Deviation(const TKV_GetXY& other) const;
    virtual void ShiftX(double d);
    virtual void ShiftY(double d);
    virtual void ScaleX(double k);
    virtual void ScaleY(double k);
    virtual void Refresh() {}

    double GetY_for_X(double x) override { return YAtX(x); }
    // Ordinate of the first point at or right of x, without interpolation.
    double YAtX(double x) const { return GetY(IndexOfX(x)); }
    std::string FileKindName() const { return rp::FileKindName(FFileKind); }

    // Bulk copy of the points (for computations that work on plain vectors).
    void GetXYVectors(std::vector<double>& x, std::vector<double>& y) const;
    virtual std::vector<double> XVector() const;
    virtual std::vector<double> YVector() const;

  private:
    bool FActive = false;
};

// The array whose points are the two value lists of a chart series.
class TKV_GetXYforSeries : public TKV_GetXY, private ISeriesListener {
  public:
    TKV_GetXYforSeries() = default;
    ~TKV_GetXYforSeries() override;

    TKV_Series* Series() const { return FSeries; }
    void SetSeries(TKV_Series* s);  // also sets Active to whether a series is bound

    int Count() const override;
    double GetChartXMax() const override;
    double GetChartYMax() const override;
    double GetChartXMin() const override;
    double GetChartYMin() const override;
    void SetChartXMax(double v) override;
    void SetChartYMax(double v) override;
    void SetChartXMin(double v) override;
    void SetChartYMin(double v) override;
    double GetY(int i) const override;
    double GetX(int i) const override;
    void SetY(int i, double v) override;
    void SetX(int i, double v) override;
    void AddXY(double x, double y) override;
    void Clear() override;
    int IndexOfX(double x) const override;         // the same answer by a binary search
    std::vector<double> XVector() const override;  // copies of the series' lists
    std::vector<double> YVector() const override;
    void Refresh() override;

  private:
    void SeriesDestroyed(TKV_Series* s) override;
    IChart* ParentChart() const { return FSeries ? FSeries->ParentChart() : nullptr; }
    TKV_Series* FSeries = nullptr;
};

// An array with a series of its own: for computations outside windows (core, CLI, tests).
class TKV_GetXYBuffer : public TKV_GetXYforSeries {
  public:
    TKV_GetXYBuffer() { SetSeries(&FOwnSeries); }
    explicit TKV_GetXYBuffer(const std::string& caption) : TKV_GetXYBuffer() {
        SetCaption(caption);
    }
    TKV_GetXYBuffer(const std::vector<double>& x, const std::vector<double>& y);
    ~TKV_GetXYBuffer() override { SetSeries(nullptr); }
    TKV_Series& OwnSeries() { return FOwnSeries; }

  private:
    TKV_Series FOwnSeries;
};

// Whether two arrays keep their points in one store: the same array, or two series-bound
// arrays on one series.
bool SameStorage(const TKV_GetXY& a, const TKV_GetXY& b);

// How every receiving window takes the array chosen in the array selection: `dest` is cleared
// and filled from `src` by the copy mode (cmFragment AddFragment, cmChart AddChartRange, any
// other mode AddAll). When both keep their points in one store nothing is done, since clearing
// `dest` would empty `src` first.
void CopyByMode(TKV_GetXY& dest, TKV_GetXY& src, int copyMode);

}  // namespace rp
