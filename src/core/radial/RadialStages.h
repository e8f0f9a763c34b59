#pragma once
// Radial distribution of an amorphous or liquid sample, computed in stages from its
// diffraction profile:
//   1  absorption correction (optionally with polarisation), 2θ → s = 4π·sinθ/λ;
//   2  normalisation to electron units with the atomic scattering factor f² (F2) and the
//      incoherent scattering (F3) of the material;
//   2a structure factor (I − F3)/F2;
//   3  sine Fourier integral over the profile's own steps in s (Simpson's rule for unequal
//      steps), optionally with a damping multiplier and the Lorch modification function;
//   3a radial distribution 4πr²ρ0 + the integral;
//   3+ pair function 1 + integral/(4πr²ρ0) above r_min.
// The stages form a fixed chain; Available tells which may run now. Each stage reads the
// working profile, writes its result back into it and fills the auxiliary curve (f² after
// stage 2, the density parabola after 3a). A stage that cannot run raises rp::Error with the
// reason and changes nothing.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/common/Language.h"
#include "core/model/UKV_GetXY.h"

namespace rp {

enum class TRadialMaterial { W, WSi2 };

// Weights of the composite Simpson rule for unequal steps: Σ w[i]·f(x[i]) integrates f from
// x[0] to x[n−1] exactly for quadratics on every pair of steps; an odd step left at the end
// gets the three-point correction of its own, and a pair with a zero step the trapezoid rule.
std::vector<double> UnequalStepSimpsonWeights(const std::vector<double>& x);

// The Lorch modification function sin(πs/sMax)/(πs/sMax) (1 at s = 0).
double LorchFactor(double s, double sMax);

// Scattering tables of a material: T1 = f at q = sinθ/λ = 0, 0.1, …, 1.1; T2 = incoherent
// scattering at u = 2·sinθ/λ = 0, 0.4, …, 2.4.
struct TRadialTables {
    std::array<double, 12> T1;
    std::array<double, 7> T2;
};

// The material chooser: "W" is tungsten, any other text the disilicide.
TRadialMaterial RadialMaterialFromText(const std::string& text);
std::string RadialMaterialText(TRadialMaterial m);  // "W", "WSi2"
const TRadialTables& RadialTablesOf(TRadialMaterial m);
// Field defaults that go with a material: μ (3293, 1339) and ρ0 (0.063, 0.07).
double RadialDefaultMu(TRadialMaterial m);
double RadialDefaultRho(TRadialMaterial m);

// f² at q = s/(4π) and the incoherent scattering at u = s/(2π), linearly interpolated in the
// tables; beyond the last node (or below the first) the end interval is extended.
double RadialF2(const TRadialTables& t, double s);
double RadialF3(const TRadialTables& t, double s);

// The wavelength of stage 1 unless another is set (Å), and 4π/λ for it: the factor that
// turns sin θ into s.
constexpr double kRadialWavelength = 1.541768;
constexpr double kRadialSFactor = 8.15062357913718;

// The stage commands, in chain order.
enum class TRadialStep {
    Absorption,              // "А"
    AbsorptionPolarisation,  // "А и Р"
    Normalise,               // stage 2
    StructureFactor,         // stage 2a
    Integrate,               // stage 3
    RadialDistribution,      // stage 3a
    PairFunction,            // stage 3+
};

class TKV_Radial {
  public:
    TKV_Radial();
    TKV_Radial(const TKV_Radial&) = delete;
    TKV_Radial& operator=(const TKV_Radial&) = delete;

    // The working profile and the auxiliary curve. By default two arrays of the object's
    // own; a window binds its chart arrays instead (not owned).
    void Bind(TKV_GetXY* work, TKV_GetXY* aux);
    TKV_GetXY& Work() { return *FWork; }
    TKV_GetXY& Aux() { return *FAux; }

    // The tables used by the stages that run next (changing them between stages is allowed).
    void SetMaterial(TRadialMaterial m);
    TRadialMaterial Material() const { return FMaterial; }
    const TRadialTables& Tables() const { return FTables; }

    // Decimal separator of the numbers in messages.
    char Sep = ',';

    // The wavelength λ (Å) of stage 1's s = 4π·sinθ/λ (from the next run of stage 1 on);
    // rp::Error for one that is not a positive number. The scattering tables are in sinθ/λ,
    // so they hold for any wavelength.
    void SetWavelength(double lambda);
    double Wavelength() const { return FWavelength; }

    // Begins a new run on the profile now in Work(): clears Aux(), title "Исходный массив",
    // only the two stage-1 commands available.
    void Start();
    bool Available(TRadialStep step) const;
    // The chart title after the last stage.
    const std::string& Title() const { return FTitle; }

    // Stage 1: μ, α in degrees. Points with sin(2θ − α) ≤ 0 (2θ ≤ α) cannot be corrected:
    // the stage then raises rp::Error naming them.
    void Absorption(double mu, double alphaDeg, bool polarisation);
    // Stage 2: K = mean of (F2 + F3)/I over the last 41 points (all points when fewer).
    void Normalise();
    void StructureFactor();
    // Stage 3 at r = 0.01 … 10.00; `damping` multiplies the interior terms by exp(−0.038 s²);
    // `lorch` multiplies every term by the Lorch function sin(πs/s_max)/(πs/s_max), which
    // brings the integrand smoothly to zero at the last point and so damps the ripples that
    // the cut-off at s_max adds to the distribution.
    void Integrate(bool damping, bool lorch = false);
    // Stage 3a at r = 0 … 10.00; `damping` only marks the title.
    void RadialDistribution(double rho0, bool damping);
    // Stage 3+ at r = 0.01 … 10.00 (0 below r_min); may be repeated.
    void PairFunction(double rho0, double rmin, bool damping);

    double K() const { return FK; }  // the normalisation factor of stage 2
    // r[p] = p·0.01 and the transform R[p], p = 0 … 1000, as left by stages 3 and 3a.
    const std::vector<double>& Distances() const { return FDist; }
    const std::vector<double>& Transform() const { return FTrans; }

    static constexpr int kPoints = 1000;  // r = 0.01 … 10.00
    static constexpr double kRStep = 0.01;

  private:
    void Require(TRadialStep step) const;
    void SerToMem();
    void MemToSer();
    void SetOnly(std::initializer_list<TRadialStep> steps);
    static std::string DampingTitle(const std::string& base, bool damping);

    TKV_GetXYBuffer FOwnWork{Tr("Массив данных (доп)")};
    TKV_GetXYBuffer FOwnAux{Tr("Массив данных")};
    TKV_GetXY* FWork;
    TKV_GetXY* FAux;
    TRadialMaterial FMaterial = TRadialMaterial::W;
    TRadialTables FTables;
    std::array<bool, 7> FAvailable{};
    std::string FTitle;
    double FK = 0;
    double FWavelength = kRadialWavelength;
    double FSFactor = kRadialSFactor;   // 4π/λ
    std::vector<double> FX, FY;         // the profile loaded from the working array
    std::vector<double> FDist, FTrans;  // r[p] and R[p]
};

}  // namespace rp
