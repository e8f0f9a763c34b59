/*
 * Holds sampled XY arrays and the links between them and the components that use them. The root
 * class keeps the chart links, the parameter tables and two-way destruction notices; the array
 * class builds searching, copying, shifting and comparing on a few virtual point accessors; the
 * series-bound class answers those accessors from a chart series it listens to. A copy runs from
 * CopyByMode through one of the Add methods to the receiver's AddXY, point by point. Fragment
 * copies depend on the source's XMin and XMax, so these must be set beforehand, except that a
 * chart copy takes them from the linked chart.
 */
#include "core/model/UKV_GetXY.h"

#include <algorithm>
#include <cmath>

namespace rp {

// ---- TKV_GetXY_Main ----

TKV_GetXY_Main::~TKV_GetXY_Main() {
    // The loop runs over a copy because RemoveFreeNotification erases from the lists of both
    // sides. Each observer is unlinked before it is told, so it no longer holds this pointer when
    // Notification runs. The derived parts are already destroyed here, so an observer may use the
    // pointer only to recognise the object.
    std::vector<TKV_GetXY_Main*> observers = FFreeNotifies;
    FFreeNotifies.clear();
    for (TKV_GetXY_Main* o : observers) {
        o->RemoveFreeNotification(this);
        o->Notification(this);
    }
}

// Repeated calls add no duplicates, and null or self is ignored. Because the link is mutual, the
// death of the observer is also reported to this object.
void TKV_GetXY_Main::FreeNotification(TKV_GetXY_Main* observer) {
    if (!observer || observer == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), observer) == FFreeNotifies.end())
        FFreeNotifies.push_back(observer);
    // Both sides know each other, so whichever dies first unlinks.
    if (std::find(observer->FFreeNotifies.begin(), observer->FFreeNotifies.end(), this) ==
        observer->FFreeNotifies.end())
        observer->FFreeNotifies.push_back(this);
}

void TKV_GetXY_Main::RemoveFreeNotification(TKV_GetXY_Main* observer) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), observer),
                        FFreeNotifies.end());
    // The link was made on both sides, so it is undone on both: otherwise the observer would
    // keep a pointer to this component after its destruction, and call it when it dies.
    if (observer && observer != this)
        observer->FFreeNotifies.erase(
            std::remove(observer->FFreeNotifies.begin(), observer->FFreeNotifies.end(), this),
            observer->FFreeNotifies.end());
}

void TKV_GetXY_Main::SetLink_Chart(IChart* c) {
    FLink_Chart = c;
    // Only a real chart displaces the other link; passing null clears this link and leaves the
    // other as it is.
    if (c) FLink_DBChart = nullptr;
}

void TKV_GetXY_Main::SetLink_DBChart(IChart* c) {
    FLink_DBChart = c;
    if (c) FLink_Chart = nullptr;
}

// Resizes the five tables together so that one index is valid in all of them. Rows below the new
// count keep their values, and new rows get name "?", role 0, mode 1, delta 0 and step 1.
void TKV_GetXY_Main::SetParamCount(int n) {
    if (n < 0) n = 0;
    size_t k = static_cast<size_t>(n);
    FParamName.resize(k, "?");
    FParamRole.resize(k, 0);
    FParamMode.resize(k, 1);
    FParamDelta.resize(k, 0.0);
    FParamStep.resize(k, 1.0);
    FParamCount = n;
}

void TKV_GetXY_Main::SetParamName(int i, const std::string& s) {
    // At most 32 characters (not bytes): cut on a UTF-8 character boundary.
    size_t chars = 0, pos = 0;
    while (pos < s.size() && chars < 32) {
        unsigned char c = static_cast<unsigned char>(s[pos]);
        // The lead byte gives the length of the character: 0xD0 >> 5 is 6, so a Cyrillic letter
        // advances two bytes and 32 of them keep 64 bytes. A byte that fits no pattern counts as
        // one character, so the loop still advances.
        pos += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        ++chars;
    }
    // A sequence cut short at the end of the text can carry pos past the size, hence the min. The
    // index must be below the count given to SetParamCount.
    FParamName[static_cast<size_t>(i)] = s.substr(0, std::min(pos, s.size()));
}

std::string FileKindName(int kind) {
    // The codes are single bits, but only exact values match: a combination such as 3 gives
    // "Unknown".
    switch (kind) {
        case 1:
            return "S2DMode";
        case 2:
            return "S2EMode";
        case 4:
            return "VP1Mode";
        case 8:
            return "MP1Mode";
        case 16:
            return "S2LMode";
        case 32:
            return "DA1Mode";
        case 64:
            return "DA2Mode";
        case 128:
            return "S2SMode";
        case 256:
            return "DA3Mode";
        default:
            return "Unknown";
    }
}

// ---- TKV_GetXY ----

int TKV_GetXY::IndexOfX(double x) const {
    int n = Count();
    // The last point needs no test, since it is the answer whenever no earlier one fits. With
    // abscissas 1, 2, 3, x = 2.5 gives index 2, and so does x = 9. The 1e-10 lets a point that
    // falls short of x only by rounding still match.
    for (int i = 0; i <= n - 2; ++i)
        if (GetX(i) + 1e-10 >= x) return i;
    return n > 0 ? n - 1 : 0;
}

int TKV_GetXY::FindMaxAverage(int n) const {
    int count = Count();
    if (n < 1 || n >= count) return -1;
    double best = -9e20;
    int bestI = -1;
    for (int i = n; i < count; ++i) {
        // Window of the n+1 ordinates ending at i, summed afresh to keep the sums exact.
        double sum = 0;
        for (int k = i - n; k <= i; ++k) sum += GetY(k);
        // The strict comparison keeps the first of several equal windows.
        if (sum / n > best) {
            best = sum / n;
            bestI = i;
        }
    }
    // Steps back from the window's end to its middle: for n = 4 and a best window ending at 10,
    // which covers 6..10, the result is 8.
    return bestI - n / 2;
}

void TKV_GetXY::AddAll(TKV_GetXY& src) {
    // The count is read once, so adding an array to itself ends after its original number of
    // points.
    int n = src.Count();
    for (int i = 0; i < n; ++i) AddXY(src.GetX(i), src.GetY(i));
}

// Modes 1 and 2 apply only the lower or only the upper limit of src, 3 keeps the inside and 4 the
// outside. Limits are inclusive in both 3 and 4: with limits 10 and 20, points 10, 15, 20 all pass
// mode 3, while 10 and 20 also pass mode 4.
void TKV_GetXY::AddRange(TKV_GetXY& src, int mode) {
    int n = src.Count();
    switch (mode) {
        case 1:
            for (int i = 0; i < n; ++i)
                if (src.GetX(i) >= src.GetXMin()) AddXY(src.GetX(i), src.GetY(i));
            break;
        case 2:
            for (int i = 0; i < n; ++i)
                if (src.GetX(i) <= src.GetXMax()) AddXY(src.GetX(i), src.GetY(i));
            break;
        case 3:
            AddBetween(src, src.GetXMin(), src.GetXMax());
            break;
        case 4:
            for (int i = 0; i < n; ++i) {
                double x = src.GetX(i);
                if (x <= src.GetXMin() || x >= src.GetXMax()) AddXY(x, src.GetY(i));
            }
            break;
        default:
            AddAll(src);
            break;
    }
}

void TKV_GetXY::AddFunction(TKV_GetXY_Main& f) {
    double step = f.SampleStep();
    // Written as a negation so that a NaN step is refused along with zero and negative ones; a
    // zero step would never end the loop.
    if (!(step > 0)) return;
    for (double x = f.GetXMin(); x <= f.GetXMax(); x += step) AddXY(x, f.CalcY(x));
}

void TKV_GetXY::AddBetween(TKV_GetXY& src, double xLow, double xHigh) {
    int n = src.Count();
    for (int i = 0; i < n; ++i) {
        double x = src.GetX(i);
        if (xLow <= x && x <= xHigh) AddXY(x, src.GetY(i));
    }
}

void TKV_GetXY::AddChartRange(TKV_GetXY& src) {
    IChart* chart = src.Link_Chart() ? src.Link_Chart() : src.Link_DBChart();
    if (chart) {
        // The visible range is stored in src and stays there after the copy. With no chart linked,
        // the limits src already has are used.
        src.SetXMin(chart->BottomMin());
        src.SetXMax(chart->BottomMax());
    }
    AddFragment(src);
}

bool SameStorage(const TKV_GetXY& a, const TKV_GetXY& b) {
    if (&a == &b) return true;
    const auto* sa = dynamic_cast<const TKV_GetXYforSeries*>(&a);
    const auto* sb = dynamic_cast<const TKV_GetXYforSeries*>(&b);
    // Two arrays with no series bound do not count as sharing, which is why a null series is
    // excluded before the comparison.
    return sa && sb && sa->Series() && sa->Series() == sb->Series();
}

void CopyByMode(TKV_GetXY& dest, TKV_GetXY& src, int copyMode) {
    if (SameStorage(dest, src)) return;
    dest.Clear();
    dest.FWavelength = src.FWavelength;  // the measurement's wavelengths go with its points
    dest.FWavelength2 = src.FWavelength2;
    dest.FRatio = src.FRatio;
    switch (copyMode) {
        case cmFragment:
            dest.AddFragment(src);
            break;
        case cmChart:
            dest.AddChartRange(src);
            break;
        default:
            dest.AddAll(src);
            break;
    }
}

// Appends to whatever dest already holds; neither clearing nor the wavelengths are handled here,
// unlike in CopyByMode.
void TKV_GetXY::CopyTo(TKV_GetXY& dest) const {
    int n = Count();
    for (int i = 0; i < n; ++i) dest.AddXY(GetX(i), GetY(i));
}

double TKV_GetXY::Deviation(const TKV_GetXY& other) const {
    int n = Count();
    if (n == 0) return 0;
    double a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        double y = GetY(i);
        double d = other.YAtX(GetX(i)) - y;
        a += d * d;
        b += y * y;
    }
    // Root of the squared differences relative to the squared ordinates, in percent: ordinates 3
    // and 4 against 3 and 5 give 100 * sqrt(1 / 25) = 20. The 1e-9 avoids dividing by zero when
    // all ordinates are zero.
    return 100.0 * std::sqrt(a / (b + 1e-9));
}

void TKV_GetXY::ShiftX(double d) {
    for (int i = 0; i < Count(); ++i) SetX(i, GetX(i) + d);
}
void TKV_GetXY::ShiftY(double d) {
    for (int i = 0; i < Count(); ++i) SetY(i, GetY(i) + d);
}
// Scales about x = 0, so the first point moves too: k = 2 turns 10, 11 into 20, 22.
void TKV_GetXY::ScaleX(double k) {
    for (int i = 0; i < Count(); ++i) SetX(i, GetX(i) * k);
}
void TKV_GetXY::ScaleY(double k) {
    for (int i = 0; i < Count(); ++i) SetY(i, GetY(i) * k);
}

void TKV_GetXY::GetXYVectors(std::vector<double>& x, std::vector<double>& y) const {
    x = XVector();
    y = YVector();
}

std::vector<double> TKV_GetXY::XVector() const {
    std::vector<double> v(static_cast<size_t>(Count()));
    for (size_t i = 0; i < v.size(); ++i) v[i] = GetX(static_cast<int>(i));
    return v;
}

std::vector<double> TKV_GetXY::YVector() const {
    std::vector<double> v(static_cast<size_t>(Count()));
    for (size_t i = 0; i < v.size(); ++i) v[i] = GetY(static_cast<int>(i));
    return v;
}

// ---- TKV_GetXYforSeries ----

TKV_GetXYforSeries::~TKV_GetXYforSeries() {
    // Without this the series would keep a listener that no longer exists.
    if (FSeries) FSeries->RemoveListener(this);
}

void TKV_GetXYforSeries::SetSeries(TKV_Series* s) {
    // Binding the same series again must not register a second listener, but Active is still
    // brought into line.
    if (FSeries == s) {
        SetActive(s != nullptr);
        return;
    }
    if (FSeries) FSeries->RemoveListener(this);
    FSeries = s;
    if (FSeries) FSeries->AddListener(this);
    SetActive(s != nullptr);
}

void TKV_GetXYforSeries::SeriesDestroyed(TKV_Series* s) {
    // The series is gone: forget it, leave Active as it was.
    if (FSeries == s) FSeries = nullptr;
}

int TKV_GetXYforSeries::Count() const {
    return FSeries ? FSeries->Count() : 0;
}

// An index out of range reads as -1 here and as 0 in GetX, so YAtX on an empty array, which asks
// for index 0, returns -1.
double TKV_GetXYforSeries::GetY(int i) const {
    if (!FSeries || i < 0 || i >= FSeries->Count()) return -1;
    return FSeries->Y(i);
}

double TKV_GetXYforSeries::GetX(int i) const {
    if (!FSeries || i < 0 || i >= FSeries->Count()) return 0;
    return FSeries->X(i);
}

void TKV_GetXYforSeries::SetY(int i, double v) {
    if (FSeries) FSeries->SetY(i, v);
}

void TKV_GetXYforSeries::SetX(int i, double v) {
    if (FSeries) FSeries->SetX(i, v);
}

void TKV_GetXYforSeries::AddXY(double x, double y) {
    if (FSeries) FSeries->AddXY(x, y);
}

void TKV_GetXYforSeries::Clear() {
    // An inactive array keeps its points, although AddXY works without regard to Active.
    if (Active() && FSeries) FSeries->Clear();
}

int TKV_GetXYforSeries::IndexOfX(double x) const {
    if (!FSeries || FSeries->Count() == 0) return 0;
    // The rule's predicate X(i) + 1e-10 >= x holds, for ascending abscissas, from some i on;
    // out of order it holds at i exactly when it holds for the largest abscissa among 0..i
    // (rounding is monotone), which ascends: either way a binary search in 0..n-2 finds the
    // first i, and n-1 answers when there is none.
    const bool ascending = FSeries->IsAscending();
    const std::vector<double>& xs = ascending ? FSeries->XValues() : FSeries->RunningMaxX();
    // The empty case has returned above, so size - 1 cannot wrap. For abscissas 1, 5, 3, 7 the
    // running maxima are 1, 5, 5, 7, and x = 4 gives index 1, as the linear scan would.
    size_t lo = 0, hi = xs.size() - 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (xs[mid] + 1e-10 >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<int>(lo);
}

std::vector<double> TKV_GetXYforSeries::XVector() const {
    return FSeries ? FSeries->XValues() : std::vector<double>();
}

std::vector<double> TKV_GetXYforSeries::YVector() const {
    return FSeries ? FSeries->YValues() : std::vector<double>();
}

// The chart limits are the axis range of the series' parent chart, separate from the array's own
// XMin and XMax. Without a chart the getters return 0 and the setters do nothing.
double TKV_GetXYforSeries::GetChartXMax() const {
    IChart* c = ParentChart();
    return c ? c->BottomMax() : 0;
}
double TKV_GetXYforSeries::GetChartYMax() const {
    IChart* c = ParentChart();
    return c ? c->LeftMax() : 0;
}
double TKV_GetXYforSeries::GetChartXMin() const {
    IChart* c = ParentChart();
    return c ? c->BottomMin() : 0;
}
double TKV_GetXYforSeries::GetChartYMin() const {
    IChart* c = ParentChart();
    return c ? c->LeftMin() : 0;
}
void TKV_GetXYforSeries::SetChartXMax(double v) {
    if (IChart* c = ParentChart()) c->SetBottomMax(v);
}
void TKV_GetXYforSeries::SetChartYMax(double v) {
    if (IChart* c = ParentChart()) c->SetLeftMax(v);
}
void TKV_GetXYforSeries::SetChartXMin(double v) {
    if (IChart* c = ParentChart()) c->SetBottomMin(v);
}
void TKV_GetXYforSeries::SetChartYMin(double v) {
    if (IChart* c = ParentChart()) c->SetLeftMin(v);
}

void TKV_GetXYforSeries::Refresh() {
    if (IChart* c = ParentChart()) c->Repaint();
}

// ---- TKV_GetXYBuffer ----

TKV_GetXYBuffer::TKV_GetXYBuffer(const std::vector<double>& x, const std::vector<double>& y)
    : TKV_GetXYBuffer() {
    // Surplus values of the longer list are dropped: five abscissas with three ordinates make
    // three points. The delegated constructor has already bound FOwnSeries, so the array sees the
    // points as they are added.
    size_t n = std::min(x.size(), y.size());
    FOwnSeries.Reserve(n);
    for (size_t i = 0; i < n; ++i) FOwnSeries.AddXY(x[i], y[i]);
}

}  // namespace rp
