#pragma once
// Crystal lattices: the cell of each crystal system, the spacing d of a reflection (H K L)
// and its diffraction angle 2θ, with their derivatives by the cell's parameters, and the
// reflections of a cell within a range of 2θ.
//
//   cubic          1/d² = (H² + K² + L²)/a²
//   tetragonal     1/d² = (H² + K²)/a² + L²/c²
//   hexagonal      1/d² = 4/3·(H² + H·K + K²)/a² + L²/c²
//   orthorhombic   1/d² = H²/a² + K²/b² + L²/c²
//   monoclinic     1/d² = (H²/a² + L²/c² − 2·H·L·cos β/(a·c))/sin² β + K²/b²   (b unique)
//   2θ = 2·arcsin(λ/(2d)), in degrees
//
// The independent parameters of a system, in this order: cubic a; tetragonal and hexagonal
// a, c; orthorhombic a, b, c; monoclinic a, b, c, β (β in degrees). Lengths in one unit
// (Å), the wavelength in the same.
//
//     rp::TCell c = rp::MakeCell(rp::csHexagonal, {2.669, 4.924});
//     double d2t[4];
//     double tt = rp::TwoTheta(c, {1, 0, 1}, 1.540562, d2t);   // 43.2°, d2t[0] = d2θ/da
//     std::vector<rp::THkl> r = rp::GenerateReflections(c, 1.540562, 31, 90, rp::abHcp);
#include <string>
#include <vector>

namespace rp {

enum TCrystalSystem { csCubic, csTetragonal, csHexagonal, csOrthorhombic, csMonoclinic };
inline constexpr int kMaxCellParams = 4;

// "cubic", "tetragonal", "hexagonal", "orthorhombic", "monoclinic".
const char* CrystalSystemKey(TCrystalSystem s);
// The system of a key (compared without regard to case); false for an unknown key.
bool FindCrystalSystem(const std::string& key, TCrystalSystem& s);
// The count and names ("a", "b", "c", "beta") of a system's independent parameters.
int CellParamCount(TCrystalSystem s);
const char* CellParamName(TCrystalSystem s, int j);

struct TCell {
    TCrystalSystem System = csCubic;
    double Params[kMaxCellParams] = {1, 0, 0, 0};  // the independent parameters
    int ParamCount() const { return CellParamCount(System); }
    // The edges and angle they stand for (b = a, c = a where the system ties them; β = 90°).
    double A() const { return Params[0]; }
    double B() const;
    double C() const;
    double Beta() const;
};
// A cell from its independent parameters (as many as the system has).
TCell MakeCell(TCrystalSystem s, const std::vector<double>& params);
// Empty when the parameters are usable (lengths positive and finite, 0 < β < 180), else
// the Russian message of the first that is not.
std::string CellProblem(const TCell& c);

struct THkl {
    int H = 0, K = 0, L = 0;
};
bool operator==(const THkl& a, const THkl& b);
std::string HklText(const THkl& r);  // "1 0 1"

// Absences of the generated reflections: none (every H K L), the centred lattices I
// (H + K + L odd absent), F (H, K, L not all even or all odd absent), C (H + K odd absent),
// and the hexagonal close packing (L odd with H − K a multiple of 3 absent).
enum TAbsences { abNone, abI, abF, abC, abHcp };
// "none", "I", "F", "C", "hcp"; FindAbsences compares without regard to case.
const char* AbsencesKey(TAbsences a);
bool FindAbsences(const std::string& key, TAbsences& a);
bool Absent(const THkl& r, TAbsences a);

// 1/d² of the reflection, and (dq, when given) its derivatives by the cell's independent
// parameters (by β per degree).
double InverseSpacingSquared(const TCell& c, const THkl& r, double* dq = nullptr);
// d (NaN for 0 0 0).
double Spacing(const TCell& c, const THkl& r);
// 2θ in degrees, and (d2t, when given) its derivatives by the independent parameters; NaN
// when λ/(2d) is not below 1 or the indices are 0 0 0.
double TwoTheta(const TCell& c, const THkl& r, double lambda, double* d2t = nullptr);

// The reflections with from <= 2θ <= to, one per distinct spacing (the reflections a powder
// pattern cannot tell apart are one line), in ascending 2θ; each given by its indices with
// the most non-negative and then the largest first index (1 1 0, not -1 -1 0 or 0 1 1 …), the
// absences of `a` left out.
std::vector<THkl> GenerateReflections(const TCell& c, double lambda, double from, double to,
                                      TAbsences a = abNone);

}  // namespace rp
