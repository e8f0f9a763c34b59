#include "core/preprocessing/UKVCalcExp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/preprocessing/ArrayIO.h"
#include "core/preprocessing/MedianNetwork.h"

namespace rp {

// ---- TKV_Calc ----

TKV_Calc::TKV_Calc() : FKindText(Tr("Неизвестный вид обработки")) {}

TKV_Calc::~TKV_Calc() = default;

std::string TKV_Calc::GetText() {
    return FKindText;
}

void TKV_Calc::ADD_TEXT(TKV_TextList& list) {
    list.push_back(GetText());
}

void TKV_Calc::LoadWorkingArrays() {
    FCount = FSource->Count();
    ReadPoints(*FSource, FCount, FSrcX, FSrcY);
    ReadPoints(*FDistance, FCount, FDistX, FDistY);
    // The destination is normally an exact copy of the source here. A store that re-sorts
    // (a source whose abscissas are not ascending) would pair the source's ordinates with
    // other points' abscissas: then start from the source's own points instead.
    if (FDistX != FSrcX) {
        FDistX = FSrcX;
        FDistY = FSrcY;
    }
}

void TKV_Calc::ReleaseWorkingArrays() {
    FCount = 0;
    std::vector<double>().swap(FSrcX);
    std::vector<double>().swap(FSrcY);
    std::vector<double>().swap(FDistX);
    std::vector<double>().swap(FDistY);
}

TKV_TextList RunStep(TKV_Calc& step, TKV_GetXY& source, TKV_GetXY& result) {
    result.Name = source.Name;
    result.SetCaption(source.Caption());
    step.SetSource(&source);
    step.SetDistance(&result);
    step.Execute();
    TKV_TextList lines;
    step.ADD_TEXT(lines);
    return lines;
}

void TKV_Calc::Execute() {
    if (!FSource || !FDistance) throw Error(Tr("Не заданы массивы для обработки"));
    bool loaded = false;
    // With the source itself as destination the copy step would first wipe the source: the
    // array already is its own copy, so the step then simply works in place.
    if (!SameStorage(*FSource, *FDistance)) {
        if (!OnBeforeCalc && ClearsCompletely(*FDistance)) {
            // Nobody can look at the intermediate copy, and the working destination would
            // be an exact copy of the source: take it from the source directly.
            FCount = FSource->Count();
            ReadPoints(*FSource, FCount, FSrcX, FSrcY);
            FDistX = FSrcX;
            FDistY = FSrcY;
            loaded = true;
        } else {
            std::vector<double> x, y;
            ReadPoints(*FSource, FSource->Count(), x, y);
            ReplacePoints(*FDistance, x, y);  // Clear, then AddAll(Source)
        }
    }
    if (OnBeforeCalc) OnBeforeCalc(this);
    if (!loaded) LoadWorkingArrays();
    try {
        Calculate();
    } catch (...) {
        ReleaseWorkingArrays();
        throw;
    }
    FDistX.resize(static_cast<size_t>(FCount));
    FDistY.resize(static_cast<size_t>(FCount));
    ReplacePoints(*FDistance, FDistX, FDistY);
    ReleaseWorkingArrays();
    if (OnAfterCalc) OnAfterCalc(this);
}

// ---- smoothing ----

TKV_Smooth::TKV_Smooth() {
    FKindText = Tr("Сглаживание");
}

namespace {

std::string WidthText(int w) {
    return Tr(" по %1 точкам", w);
}

const char* const kShortProfileNote = " (меньше пяти точек: профиль не изменён)";
const char* const kUnchangedNote = " (профиль не изменён)";

}  // namespace

namespace {

constexpr int kMeanBlock = 8;

// Two doubles side by side (the compiler's vector type; sums lane by lane in IEEE arithmetic).
typedef double TTwo __attribute__((vector_size(16)));

inline TTwo LoadTwo(const double* p) {
    TTwo v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// out[i] = (Σ_j p[i + j], j = 0 … taps − 1, summed from the left) / w for the kMeanBlock
// means of a block, their sums side by side in registers.
void WindowMeans(const double* p, int taps, double w, double* out) {
    TTwo s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
    for (int j = 0; j < taps; ++j) {
        s0 += LoadTwo(p + j);
        s1 += LoadTwo(p + j + 2);
        s2 += LoadTwo(p + j + 4);
        s3 += LoadTwo(p + j + 6);
    }
    const TTwo wv = {w, w};
    s0 /= wv;
    s1 /= wv;
    s2 /= wv;
    s3 /= wv;
    std::memcpy(out, &s0, sizeof s0);
    std::memcpy(out + 2, &s1, sizeof s1);
    std::memcpy(out + 4, &s2, sizeof s2);
    std::memcpy(out + 6, &s3, sizeof s3);
}

}  // namespace

std::string TKV_SmoothLine::GetText() {
    return Tr("Линейное сглаживание") + WidthText(FWidthOfBase);
}

void TKV_SmoothLine::Calculate() {
    FNote.clear();
    if (FWidthOfBase < 3) FWidthOfBase = 3;
    if (FWidthOfBase % 2 == 0) FWidthOfBase += 1;
    const int h = FWidthOfBase / 2;
    const int n = FCount;
    if (n - h - 1 < h) return;
    const double w = FWidthOfBase;
    const double* y = FSrcY.data();
    double* out = FDistY.data();
    // Each mean sums its window from the left, as the formula does. The means of a block are
    // summed side by side, tap by tap over the block (the same order in each, in vector code);
    // the means after the last whole block one by one.
    const int last = n - h - 1;
    int b = h;
    for (; b + kMeanBlock - 1 <= last; b += kMeanBlock)
        WindowMeans(y + (b - h), 2 * h + 1, w, out + b);
    for (; b <= last; ++b) {
        double sum = 0;
        for (int j = b - h; j <= b + h; ++j) sum += y[j];
        out[b] = sum / w;
    }
    std::copy(FSrcX.begin() + h, FSrcX.begin() + last + 1, FDistX.begin() + h);
}

std::string TKV_SmoothKub::GetText() {
    return Tr("Кубическое сглаживание") + WidthText(FWidthOfBase) + FNote;
}

void TKV_SmoothKub::Calculate() {
    FNote.clear();
    const int n = FCount;
    if (n < 5) {
        // The end formulas need five points: a shorter profile stays as it was.
        FNote = Tr(kShortProfileNote);
        return;
    }
    const double* y = FSrcY.data();
    double* out = FDistY.data();
    for (int c = 2; c <= n - 3; ++c)
        out[c] = (-3 * y[c - 2] + 12 * y[c - 1] + 17 * y[c] + 12 * y[c + 1] - 3 * y[c + 2]) / 35;
    out[0] = (31 * y[0] + 9 * y[1] - 3 * y[2] - 5 * y[3] + 3 * y[4]) / 35;
    out[1] = (9 * y[0] + 13 * y[1] + 12 * y[2] + 6 * y[3] - 5 * y[4]) / 35;
    out[n - 2] = (-5 * y[n - 5] + 6 * y[n - 4] + 12 * y[n - 3] + 13 * y[n - 2] + 9 * y[n - 1]) / 35;
    out[n - 1] = (3 * y[n - 5] - 5 * y[n - 4] - 3 * y[n - 3] + 9 * y[n - 2] + 31 * y[n - 1]) / 35;
}

std::string TKV_SmoothMed::GetText() {
    return Tr("Медианное сглаживание") + WidthText(FWidthOfBase);
}

void TKV_SmoothMed::Calculate() {
    FNote.clear();
    // A negative width would give windows of no points; it smooths nothing.
    int h = FWidthOfBase / 2;
    if (h < 0) h = 0;
    MovingMedian(FSrcY, h, FDistY);
}

namespace {

// The median as the smoother defines it: the window sorted in descending order by pairwise
// exchange, then its middle element. Used when the window holds values without an order
// (NaN), where only this exact procedure gives the defined answer.
void ExchangeSortMedian(const std::vector<double>& y, int h, std::vector<double>& out) {
    const long long n = static_cast<long long>(y.size());
    const size_t k = 2 * static_cast<size_t>(h) + 1;
    std::vector<double> list(k);
    for (long long e = h + 1; e <= n - 1 - h; ++e) {
        for (size_t t = 0; t < k; ++t) list[t] = y[static_cast<size_t>(e - h) + t];
        for (size_t i = 0; i < k; ++i)
            for (size_t j = i + 1; j < k; ++j)
                if (list[i] < list[j]) std::swap(list[i], list[j]);
        out[static_cast<size_t>(e)] = list[static_cast<size_t>(h)];
    }
}

// Small windows: a sorted copy of the window; each slide removes the leaving value and
// inserts the entering one by binary search and a short move.
void SortedWindowMedian(const std::vector<double>& y, int h, std::vector<double>& out) {
    const size_t n = y.size();
    const size_t hh = static_cast<size_t>(h);
    const size_t k = 2 * hh + 1;
    size_t first = hh + 1;  // first centre
    if (n < first + hh + 1) return;
    std::vector<double> win(y.begin() + static_cast<std::ptrdiff_t>(first - hh),
                            y.begin() + static_cast<std::ptrdiff_t>(first + hh + 1));
    std::sort(win.begin(), win.end());
    double* w = win.data();
    for (size_t e = first;; ++e) {
        out[e] = w[hh];
        if (e + hh + 1 >= n) break;
        const double leave = y[e - hh];
        const double enter = y[e + hh + 1];
        size_t pos = static_cast<size_t>(std::lower_bound(w, w + k, leave) - w);
        // Shift the gap at pos toward the place of the entering value.
        if (pos + 1 < k && w[pos + 1] < enter) {
            while (pos + 1 < k && w[pos + 1] < enter) {
                w[pos] = w[pos + 1];
                ++pos;
            }
        } else {
            while (pos > 0 && w[pos - 1] > enter) {
                w[pos] = w[pos - 1];
                --pos;
            }
        }
        w[pos] = enter;
    }
}

// Large windows: the lower h + 1 values in one ordered multiset and the upper h in another;
// the median is the largest of the lower set. Each slide costs O(log window).
void TwoSetMedian(const std::vector<double>& y, int h, std::vector<double>& out) {
    const size_t n = y.size();
    const size_t hh = static_cast<size_t>(h);
    size_t first = hh + 1;
    if (n < first + hh + 1) return;
    std::vector<double> init(y.begin() + static_cast<std::ptrdiff_t>(first - hh),
                             y.begin() + static_cast<std::ptrdiff_t>(first + hh + 1));
    std::sort(init.begin(), init.end());
    std::multiset<double> lo(init.begin(), init.begin() + static_cast<std::ptrdiff_t>(hh + 1));
    std::multiset<double> hi(init.begin() + static_cast<std::ptrdiff_t>(hh + 1), init.end());
    for (size_t e = first;; ++e) {
        out[e] = *lo.rbegin();
        if (e + hh + 1 >= n) break;
        const double leave = y[e - hh];
        const double enter = y[e + hh + 1];
        // Remove the leaving value from the set that holds it.
        if (leave <= *lo.rbegin())
            lo.erase(lo.find(leave));
        else
            hi.erase(hi.find(leave));
        // Insert the entering value, then restore |lo| = h + 1, |hi| = h with lo ≤ hi.
        if (!lo.empty() && enter <= *lo.rbegin())
            lo.insert(enter);
        else
            hi.insert(enter);
        while (lo.size() > hh + 1) {
            auto it = std::prev(lo.end());
            hi.insert(*it);
            lo.erase(it);
        }
        while (lo.size() < hh + 1) {
            auto it = hi.begin();
            lo.insert(*it);
            hi.erase(it);
        }
    }
}

}  // namespace

void MovingMedian(const std::vector<double>& y, int h, std::vector<double>& out) {
    if (h < 0) return;
    const long long n = static_cast<long long>(y.size());
    if (n - 1 - h < h + 1) return;
    bool nan = false, negativeZero = false;
    for (double v : y) {
        nan = nan || std::isnan(v);
        negativeZero = negativeZero || (v == 0 && std::signbit(v));
    }
    if (nan) {
        ExchangeSortMedian(y, h, out);
        return;
    }
    // Narrow windows: a selection network, four windows at a time. (Its min/max exchanges
    // may hand on either of two equal zeros; the sorted window keeps the sign the sort gives.)
    if (!negativeZero && NetworkMedian(y, h, out)) return;
    // The middle of the descending order is the middle of the ascending order: k is odd.
    if (h <= 128)
        SortedWindowMedian(y, h, out);
    else
        TwoSetMedian(y, h, out);
}

std::string TKV_SmoothALL::GetText() {
    const char* kind;
    switch (FSmoothMode) {
        case 0:
            kind = "Линейное сглаживание";
            break;
        case 1:
            kind = "Кубическое сглаживание";
            break;
        case 2:
            kind = "Медианное сглаживание";
            break;
        default:
            kind = "Неизвестный вид сглаживания";
            break;
    }
    return Tr(kind) + WidthText(FWidthOfBase) + FNote;
}

void TKV_SmoothALL::Calculate() {
    FNote.clear();
    std::unique_ptr<TKV_Smooth> smoother;
    switch (FSmoothMode) {
        case 0:
            smoother = std::make_unique<TKV_SmoothLine>();
            break;
        case 1:
            smoother = std::make_unique<TKV_SmoothKub>();
            break;
        case 2:
            smoother = std::make_unique<TKV_SmoothMed>();
            break;
        default:
            // No smoother of that kind: the destination stays a copy of the source.
            FNote = Tr(kUnchangedNote);
            return;
    }
    // The temporary smoother adjusts its own width; this step keeps the width it was given.
    smoother->SetWidthOfBase(FWidthOfBase);
    smoother->SetSource(Source());
    smoother->SetDistance(Distance());
    // Running the temporary's Execute would write the smoothed profile into the destination
    // and this step would then reload it to write it once more. The temporary computes on
    // this step's working arrays instead: the same profile reaches the destination, with
    // one write instead of two. Its events are unbound either way.
    TKV_Smooth& t = *smoother;
    std::swap(t.FCount, FCount);
    t.FSrcX.swap(FSrcX);
    t.FSrcY.swap(FSrcY);
    t.FDistX.swap(FDistX);
    t.FDistY.swap(FDistY);
    auto giveBack = [&] {
        std::swap(t.FCount, FCount);
        t.FSrcX.swap(FSrcX);
        t.FSrcY.swap(FSrcY);
        t.FDistX.swap(FDistX);
        t.FDistY.swap(FDistY);
    };
    try {
        t.Calculate();
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
    FNote = t.FNote;
}

// ---- background ----

int TFloorRandom::Next100() {
    // 4294967296 − 4294967296 mod 100: draws at or above it would favour small values.
    constexpr uint32_t kLimit = 4294967200u;
    uint32_t v;
    do {
        v = static_cast<uint32_t>(engine_());
    } while (v >= kLimit);
    return static_cast<int>(v % 100);
}

TKV_DelFon::TKV_DelFon() = default;

std::string TKV_DelFon::GetText() {
    return Tr("Отделение фона");
}

void TKV_DelFon::ADD_TEXT(TKV_TextList& list) {
    list.push_back(GetText());
    list.push_back(FExtraText);
}

void TKV_DelFon::Calculate() {
    const long long n = FCount;
    FExtraText = Tr("Использованы точки: ");
    long long used = 0;
    double sx = 0, sxx = 0, sy = 0, sxy = 0;
    // Adds the points first … last; indices outside the profile are not read.
    auto accumulate = [&](long long first, long long last) {
        first = std::max(first, 0LL);
        last = std::min(last, n - 1);
        for (long long i = first; i <= last; ++i) {
            const double x = FSrcX[static_cast<size_t>(i)];
            const double y = FSrcY[static_cast<size_t>(i)];
            sx += x;
            sxx += x * x;
            sy += y;
            sxy += x * y;
        }
        if (last >= first) used += last - first + 1;
    };
    if ((FMode & 1) && FLeftPoint >= 0) {
        accumulate(0, FLeftPoint);
        FExtraText += Tr(" Слева-%1", FLeftPoint);
    }
    if (FMode & 2) {
        accumulate(FRightPoint, n - 1);
        FExtraText += Tr(" Справа-%1", n - FRightPoint);
    }
    if (FMode == 0) {
        accumulate(FLeftPoint, FRightPoint);
        FExtraText += Tr(" от %1 до %2", FLeftPoint, FRightPoint);
    }
    const double cnt = static_cast<double>(used);
    const double det = cnt * sxx - sx * sx;
    FLineFitted = det != 0;
    if (det != 0) {
        FSlope = (cnt * sxy - sx * sy) / det;
        FIntercept = (sxx * sy - sx * sxy) / det;
    } else {
        FSlope = 0;
        FIntercept = 0;
    }
    TFloorRandom random(FRandomSeed);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        double v = FSrcY[i] - FSlope * FSrcX[i] - FIntercept;
        if (!(v > 0)) v = 0.00001 + random.Next100() / 10000000.0;
        FDistY[i] = v;
    }
    if (FFon) {
        std::vector<double> fx(FSrcX.begin(), FSrcX.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<double> fy(static_cast<size_t>(n));
        for (size_t i = 0; i < fy.size(); ++i) fy[i] = FSlope * fx[i] + FIntercept;
        ReplacePoints(*FFon, fx, fy);
    }
}

void SubtractNodeLine(TKV_GetXY& data, double xL, double yL, double xR, double yR, TKV_GetXY& calc,
                      TKV_GetXY* fon) {
    double k, b;
    if (xR != xL) {
        k = (yR - yL) / (xR - xL);
        b = yR - xR * k;
    } else {
        // Both nodes at one abscissa give no slope: take the level between them.
        k = 0;
        b = (yL + yR) / 2;
    }
    std::vector<double> x, y;
    ReadPoints(data, data.Count(), x, y);
    for (size_t i = 0; i < x.size(); ++i) y[i] = y[i] - b - x[i] * k;
    if (fon) {
        fon->Clear();
        fon->AddXY(xL, yL);
        fon->AddXY(xR, yR);
    }
    ReplacePoints(calc, x, y);
}

// ---- Kα doublet ----

TDubletShift ComputeDubletShift(double x0, double x1, int n, double lalfa1, double lalfa2) {
    TDubletShift s;
    const double pi = 3.14159265358979323846;
    s.theta = (x0 / 180 * pi + x1 / 180 * pi) / 4;
    s.delta =
        std::sin(s.theta) * ((lalfa2 - lalfa1) * 114.59155902616464 / lalfa1) / std::cos(s.theta);
    s.step = (x1 - x0) / n;
    s.r = s.delta / s.step;
    if (std::isfinite(s.r) && std::fabs(s.r) < 1e18) {
        s.e = static_cast<long long>(std::trunc(s.r));
        s.f = s.r - static_cast<double>(s.e);
    } else {
        s.e = 0;
        s.f = 0;
    }
    return s;
}

TKV_Dublet::TKV_Dublet() {
    FKindText = Tr("Выделение дублета");
}

void TKV_Dublet::Calculate() {
    std::copy(FSrcY.begin(), FSrcY.end(), FDistY.begin());
    FShift = TDubletShift();
    if (Fmode_dublet == 2) return;
    FKindText = Fmode_dublet == 1 ? Tr("Выделение дублета - Речингер справа")
                                  : Tr("Выделение дублета - Речингер слева");
    FKindText += FShiftMode == dsMean ? Tr(", средний сдвиг") : Tr(", сдвиг по каждой точке");
    // With fewer than two points neither recursion has a point to correct.
    if (FCount < 2) return;
    if (Fmode_dublet != 1 && !(FRatio >= 0 && FRatio <= 1)) {
        FKindText += Tr(" (отношение Kα2/Kα1 не от 0 до 1, профиль не изменён)");
        return;
    }
    if (FShiftMode == dsMean)
        CorrectMean();
    else
        CorrectPerPoint();
}

void TKV_Dublet::CorrectMean() {
    const long long n = FCount;
    FShift = ComputeDubletShift(Source()->FirstX(), Source()->LastX(), FCount, FLalfa1, FLalfa2);
    const double r = FShift.r;
    if (!std::isfinite(r)) {
        FKindText += Tr(" (сдвиг Kα2 не определён, профиль не изменён)");
        return;
    }
    if (r < 0) {
        // Descending abscissas or Kα2 shorter than Kα1: the recursion would reach outside
        // the profile.
        FKindText += Tr(" (сдвиг Kα2 отрицателен, профиль не изменён)");
        return;
    }
    if (r >= static_cast<double>(n)) return;  // shift beyond the profile: nothing to correct
    const long long e = FShift.e;
    const double f = FShift.f;
    double* d = FDistY.data();
    if (Fmode_dublet == 1) {
        for (long long i = n - e - 2; i >= e + 1; --i) {
            const double v = d[i + e] + f * (d[i + e + 1] - d[i + e]);
            d[i] = d[i] - v;
            if (d[i] < 0) d[i] = 0;
        }
    } else {
        for (long long k = e + 1; k <= n - 2; ++k) {
            const double v = d[k - e] - f * (d[k - e] - d[k - e - 1]);
            d[k] = d[k] - v * FRatio;
            if (d[k] < 0) d[k] = 0;
        }
    }
}

namespace {

constexpr double kDegPerRad = 57.295779513082320876798;

// The interval of ascending `x` that holds v: x[j] <= v < x[j + 1] with the fraction t of the
// way from x[j]; j = −1 below the first point, j = n − 1 at or beyond the last.
struct TBracket {
    long long j;
    double t;
};
TBracket Bracket(const std::vector<double>& x, double v) {
    const long long n = static_cast<long long>(x.size());
    const long long j =
        static_cast<long long>(std::upper_bound(x.begin(), x.end(), v) - x.begin()) - 1;
    if (j < 0 || j >= n - 1) return {j, 0};
    const double h = x[size_t(j) + 1] - x[size_t(j)];
    return {j, h > 0 ? (v - x[size_t(j)]) / h : 0};
}

// The weights of the cubic through x[j − 1] … x[j + 2] at v (Lagrange).
void CubicWeights(const std::vector<double>& x, long long j, double v, double w[4]) {
    const double* p = x.data() + (j - 1);
    for (int m = 0; m < 4; ++m) {
        double num = 1, den = 1;
        for (int q = 0; q < 4; ++q)
            if (q != m) {
                num *= v - p[q];
                den *= p[m] - p[q];
            }
        w[m] = den != 0 ? num / den : 0;
    }
}

}  // namespace

double DubletKa1Angle(double twoTheta, double lalfa1, double lalfa2) {
    return 2 * std::asin(lalfa1 / lalfa2 * std::sin(twoTheta / 2 / kDegPerRad)) * kDegPerRad;
}

double DubletKa2Angle(double twoTheta, double lalfa1, double lalfa2) {
    const double s = lalfa2 / lalfa1 * std::sin(twoTheta / 2 / kDegPerRad);
    return s <= 1 ? 2 * std::asin(s) * kDegPerRad : std::nan("");
}

void TKV_Dublet::CorrectPerPoint() {
    if (!(FLalfa1 > 0) || !(FLalfa2 > 0) || !std::isfinite(FLalfa1) || !std::isfinite(FLalfa2)) {
        FKindText += Tr(" (сдвиг Kα2 не определён, профиль не изменён)");
        return;
    }
    if (FLalfa2 < FLalfa1) {
        FKindText += Tr(" (сдвиг Kα2 отрицателен, профиль не изменён)");
        return;
    }
    const std::vector<double>& x = FSrcX;
    for (size_t i = 1; i < x.size(); ++i)
        if (!(x[i] >= x[i - 1])) {
            FKindText += Tr(" (абсциссы не возрастают, профиль не изменён)");
            return;
        }
    const long long n = FCount;
    std::vector<double>& d = FDistY;
    const std::vector<double>& y = FSrcY;
    auto inside = [](double t) { return t > 0 && t < 180; };
    if (Fmode_dublet == 1) {
        // From the right: each point loses the corrected value at its Kα2 image.
        for (long long i = n - 1; i >= 0; --i) {
            if (!inside(x[size_t(i)])) continue;
            const double at = DubletKa2Angle(x[size_t(i)], FLalfa1, FLalfa2);
            if (!(at <= x[size_t(n) - 1])) continue;
            TBracket b = Bracket(x, at);
            if (b.j >= n - 1) b = {n - 2, 1};
            if (b.j < i) b = {i, 0};
            double& di = d[size_t(i)];
            if (b.j == i) {  // the image lies before the next point: solve for the point itself
                const double next = i + 1 < n ? d[size_t(i) + 1] : 0;
                di = (y[size_t(i)] - b.t * next) / (2 - b.t);
            } else {
                di -= d[size_t(b.j)] + b.t * (d[size_t(b.j) + 1] - d[size_t(b.j)]);
            }
            if (di < 0) di = 0;
        }
        return;
    }
    // From the left: each point loses the ratio of the corrected Kα1 value at the angle whose
    // Kα2 line falls on it.
    for (long long k = 1; k < n; ++k) {
        if (!inside(x[size_t(k)])) continue;
        const double from = DubletKa1Angle(x[size_t(k)], FLalfa1, FLalfa2);
        TBracket b = Bracket(x, from);
        if (b.j < 0) continue;  // the Kα1 angle lies before the profile
        if (b.j >= k) b = {k - 1, 1};
        double& dk = d[size_t(k)];
        if (b.j >= 1 && b.j + 2 <= k) {
            // The cubic through the points j − 1 … j + 2; when j + 2 is the point itself, its
            // weight is solved for.
            double w[4];
            CubicWeights(x, b.j, from, w);
            double known = 0;
            for (int m = 0; m < 4; ++m)
                if (b.j - 1 + m < k) known += w[m] * d[size_t(b.j - 1 + m)];
            const double self = b.j + 2 == k ? w[3] : 0;
            dk = (y[size_t(k)] - FRatio * known) / (1 + FRatio * self);
        } else if (b.j == k - 1) {  // the interval reaches the point itself: solve for it
            dk = (y[size_t(k)] - FRatio * (1 - b.t) * d[size_t(k) - 1]) / (1 + FRatio * b.t);
        } else {
            dk -= FRatio * (d[size_t(b.j)] + b.t * (d[size_t(b.j) + 1] - d[size_t(b.j)]));
        }
        if (dk < 0) dk = 0;
    }
}

}  // namespace rp
