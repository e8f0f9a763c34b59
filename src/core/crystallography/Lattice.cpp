/*
 * Turns a cell and three indices into 1/d², d and 2θ, and lists the reflections of a cell inside a
 * range of angles. InverseSpacingSquared holds the formula of each system with its derivatives;
 * Spacing and TwoTheta start from it, and GenerateReflections runs TwoTheta over a box of indices,
 * then merges equal spacings. The two tables at the top tie the enums to their text keys and to
 * the parameters of each system. Nothing is kept between calls, and NaN is the mark of a value
 * that cannot be computed.
 */
#include "core/crystallography/Lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TSystemRow {
    const char* Key;
    int Count;
    const char* Names[kMaxCellParams];
};
// The rows stand in the order of TCrystalSystem: the enum value is the row index, and
// FindCrystalSystem casts the row number back. A new system needs its row at the same place and a
// larger bound in that loop.
const TSystemRow kSystems[] = {
    {"cubic", 1, {"a"}},
    {"tetragonal", 2, {"a", "c"}},
    {"hexagonal", 2, {"a", "c"}},
    {"orthorhombic", 3, {"a", "b", "c"}},
    {"monoclinic", 4, {"a", "b", "c", "beta"}},
};

// Indexed by TAbsences in the same way, so the order must match the enum.
const char* const kAbsenceKeys[] = {"none", "I", "F", "C", "hcp"};

}  // namespace

const char* CrystalSystemKey(TCrystalSystem s) {
    return kSystems[s].Key;
}

bool FindCrystalSystem(const std::string& key, TCrystalSystem& s) {
    const std::string k = AsciiLower(key);
    for (int i = 0; i < 5; ++i)
        if (k == kSystems[i].Key) {
            s = static_cast<TCrystalSystem>(i);
            return true;
        }
    return false;
}

int CellParamCount(TCrystalSystem s) {
    return kSystems[s].Count;
}

const char* CellParamName(TCrystalSystem s, int j) {
    // A j outside the system's parameters gives an empty text, not null, so a std::string can be
    // built from the result.
    return j >= 0 && j < kSystems[s].Count ? kSystems[s].Names[j] : "";
}

double TCell::B() const {
    // In the two-parameter systems Params[1] is c, so b has to come from a there.
    return System == csOrthorhombic || System == csMonoclinic ? Params[1] : Params[0];
}

double TCell::C() const {
    switch (System) {
        case csCubic:
            return Params[0];
        case csTetragonal:
        case csHexagonal:
            return Params[1];
        default:
            return Params[2];
    }
}

double TCell::Beta() const {
    return System == csMonoclinic ? Params[3] : 90;
}

TCell MakeCell(TCrystalSystem s, const std::vector<double>& params) {
    TCell c;
    c.System = s;
    // A missing value becomes NaN, which CellProblem then reports; surplus values are ignored.
    for (int j = 0; j < CellParamCount(s); ++j)
        c.Params[j] = j < static_cast<int>(params.size()) ? params[size_t(j)] : kNaN;
    return c;
}

std::string CellProblem(const TCell& c) {
    for (int j = 0; j < c.ParamCount(); ++j) {
        const double v = c.Params[j];
        const std::string name = CellParamName(c.System, j);
        if (name == "beta") {
            // The negated comparison also catches NaN, for which v > 0 and v < 180 are both false.
            if (!(v > 0 && v < 180)) return Tr("угол beta должен быть между 0 и 180°");
        } else if (!(v > 0) || !std::isfinite(v)) {
            return Tr("параметр %1 должен быть положительным числом", name);
        }
    }
    return "";
}

bool operator==(const THkl& a, const THkl& b) {
    return a.H == b.H && a.K == b.K && a.L == b.L;
}

std::string HklText(const THkl& r) {
    return std::to_string(r.H) + " " + std::to_string(r.K) + " " + std::to_string(r.L);
}

const char* AbsencesKey(TAbsences a) {
    return kAbsenceKeys[a];
}

bool FindAbsences(const std::string& key, TAbsences& a) {
    for (int i = 0; i < 5; ++i)
        if (AsciiLower(key) == AsciiLower(kAbsenceKeys[i])) {
            a = static_cast<TAbsences>(i);
            return true;
        }
    return false;
}

bool Absent(const THkl& r, TAbsences a) {
    // Comparing the remainder with 0 works for negative indices too, where an odd number leaves
    // −1.
    auto even = [](int v) { return v % 2 == 0; };
    switch (a) {
        case abI:
            return !even(r.H + r.K + r.L);
        case abF:
            // Absent unless all three parities agree: 1 1 1 and 2 0 0 stay, 1 0 0 goes.
            return !(even(r.H) == even(r.K) && even(r.K) == even(r.L));
        case abC:
            return !even(r.H + r.K);
        case abHcp:
            // 0 0 1 is absent (L odd, difference 0), while 1 0 1 stays because 1 % 3 is not 0.
            return !even(r.L) && (r.H - r.K) % 3 == 0;
        default:
            return false;
    }
}

// Fills just the entries of dq that the system has; the others keep what the caller put there.
double InverseSpacingSquared(const TCell& c, const THkl& r, double* dq) {
    const double h = r.H, k = r.K, l = r.L;
    const double* p = c.Params;
    switch (c.System) {
        case csCubic: {
            const double n = h * h + k * k + l * l, a2 = p[0] * p[0];
            if (dq) dq[0] = -2 * n / (a2 * p[0]);
            return n / a2;
        }
        case csTetragonal:
        case csHexagonal: {
            const double n =
                c.System == csHexagonal ? 4.0 / 3.0 * (h * h + h * k + k * k) : h * h + k * k;
            const double a = p[0], cc = p[1];
            if (dq) {
                dq[0] = -2 * n / (a * a * a);
                dq[1] = -2 * l * l / (cc * cc * cc);
            }
            return n / (a * a) + l * l / (cc * cc);
        }
        case csOrthorhombic: {
            const double a = p[0], b = p[1], cc = p[2];
            if (dq) {
                dq[0] = -2 * h * h / (a * a * a);
                dq[1] = -2 * k * k / (b * b * b);
                dq[2] = -2 * l * l / (cc * cc * cc);
            }
            return h * h / (a * a) + k * k / (b * b) + l * l / (cc * cc);
        }
        case csMonoclinic: {
            const double a = p[0], b = p[1], cc = p[2], beta = p[3] * kDeg;
            const double s = std::sin(beta), co = std::cos(beta), s2 = s * s;
            // The a, c part of 1/d² is (u − v·cos β)/sin² β. Since v goes as 1/(a·c), its
            // derivative by a is −v/a, which gives the terms +v·co/a and +v·co/cc below.
            const double u = h * h / (a * a) + l * l / (cc * cc), v = 2 * h * l / (a * cc);
            if (dq) {
                dq[0] = (-2 * h * h / (a * a * a) + v * co / a) / s2;
                dq[1] = -2 * k * k / (b * b * b);
                dq[2] = (-2 * l * l / (cc * cc * cc) + v * co / cc) / s2;
                // d/dβ of (u − v cos β)/sin² β, per degree.
                dq[3] = (v * s2 - 2 * (u - v * co) * co) / (s2 * s) * kDeg;
            }
            return (u - v * co) / s2 + k * k / (b * b);
        }
    }
    return kNaN;
}

double Spacing(const TCell& c, const THkl& r) {
    const double q = InverseSpacingSquared(c, r);
    // The test fails for 0 0 0, where q is 0, and for a NaN q.
    return q > 0 ? 1 / std::sqrt(q) : kNaN;
}

double TwoTheta(const TCell& c, const THkl& r, double lambda, double* d2t) {
    double dq[kMaxCellParams] = {};
    const double q = InverseSpacingSquared(c, r, dq);
    const double x = lambda * std::sqrt(q) / 2;  // sin θ
    // Written as negations so that a NaN in q, x or λ ends here too. x = 1 is refused as well,
    // because the slope below divides by √(1 − x²); a negative λ would pass x < 1 and needs its
    // own test.
    if (!(q > 0) || !(x < 1) || !(lambda > 0)) {
        if (d2t) std::fill(d2t, d2t + c.ParamCount(), kNaN);
        return kNaN;
    }
    if (d2t) {
        // d(2θ)/dq = 2 · dθ/dq, sin θ = λ√q/2: dθ/dq = λ/(4√q cos θ).
        const double slope = lambda / (2 * std::sqrt(q) * std::sqrt(1 - x * x)) / kDeg;
        for (int j = 0; j < c.ParamCount(); ++j) d2t[j] = slope * dq[j];
    }
    return 2 * std::asin(x) / kDeg;
}

std::vector<THkl> GenerateReflections(const TCell& c, double lambda, double from, double to,
                                      TAbsences a) {
    std::vector<THkl> out;
    if (!(lambda > 0) || !(to >= from) || !CellProblem(c).empty()) return out;
    // Past 180° the sine of half the angle falls again, and the bound qMax would shrink.
    const double top = std::min(to, 180.0);
    // |H| <= a / d_min, and so for K and L: an index is the projection of the reciprocal
    // vector on an edge.
    const double qMax = std::pow(2 * std::sin(top / 2 * kDeg) / lambda, 2);
    const double edges[3] = {c.A(), c.B(), c.C()};
    double reach[3], cells = 1;
    for (int i = 0; i < 3; ++i) {
        // For a = 4, λ = 1.54 and an upper limit of 90°, √qMax is about 0.918, the product 3.67
        // and the reach 4: nine values on that axis, from −4 to 4.
        reach[i] = std::ceil(edges[i] * std::sqrt(qMax) + 1e-9);
        cells *= 2 * reach[i] + 1;
    }
    // (Checked before the bounds become integers: a huge edge would not fit one.)
    if (!(cells <= 2e7))
        throw Error(
            Tr("Слишком много отражений в диапазоне: задайте список h k l или меньший диапазон"));
    int bound[3];
    for (int i = 0; i < 3; ++i) bound[i] = static_cast<int>(reach[i]);
    struct TItem {
        double Q;
        THkl R;
    };
    std::vector<TItem> items;
    for (int h = -bound[0]; h <= bound[0]; ++h)
        for (int k = -bound[1]; k <= bound[1]; ++k)
            for (int l = -bound[2]; l <= bound[2]; ++l) {
                const THkl r{h, k, l};
                if ((h == 0 && k == 0 && l == 0) || Absent(r, a)) continue;
                const double tt = TwoTheta(c, r, lambda);
                // TwoTheta gives NaN for a spacing too small for λ; NaN fails both comparisons, so
                // the reflection drops out.
                if (tt >= from && tt <= top) items.push_back({InverseSpacingSquared(c, r), r});
            }
    // The indices that stand for a line: the most non-negative, then the largest.
    auto better = [](const THkl& x, const THkl& y) {
        // Zero counts as non-negative. Of 1 1 0, 1 0 1 and 0 1 1, all with three such indices, H
        // leaves the first two and K then picks 1 1 0. Different triples never tie, so the choice
        // does not depend on how the sort leaves equal Q.
        const int nx = (x.H >= 0) + (x.K >= 0) + (x.L >= 0);
        const int ny = (y.H >= 0) + (y.K >= 0) + (y.L >= 0);
        if (nx != ny) return nx > ny;
        if (x.H != y.H) return x.H > y.H;
        if (x.K != y.K) return x.K > y.K;
        return x.L > y.L;
    };
    // 2θ rises with Q, so this is also the order of ascending angle.
    std::sort(items.begin(), items.end(), [](const TItem& x, const TItem& y) { return x.Q < y.Q; });
    for (size_t i = 0; i < items.size();) {
        THkl best = items[i].R;
        size_t j = i + 1;
        // The tolerance absorbs rounding and is measured from the first item of the group, so a
        // group cannot creep along a chain of close values. Unrelated reflections of equal spacing
        // merge too: cubic 3 0 0 and 2 2 1 both have a sum of squares of 9 and come out as 3 0 0.
        for (; j < items.size() && items[j].Q - items[i].Q <= 1e-10 * items[i].Q; ++j)
            if (better(items[j].R, best)) best = items[j].R;
        out.push_back(best);
        i = j;
    }
    return out;
}

}  // namespace rp
