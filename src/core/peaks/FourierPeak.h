#pragma once
// Fourier coefficients of a single diffraction maximum.
//
// The profile is expressed in the reciprocal variable s = 2·sin θ / λ (Å⁻¹) and expanded over
// the measured interval [s_min, s_max] of length Δs about its centre of gravity s0:
//   A_n = ∫ I(s)·cos(2πn(s − s0)/Δs) ds,  B_n = ∫ I(s)·sin(2πn(s − s0)/Δs) ds.
// Harmonic n belongs to the column length L = n/Δs (Å); M_n = √(A_n² + B_n²)/|A_0| is the
// modulus normalised to harmonic 0. The integrals are exact for the profile drawn as straight
// segments between its points, so harmonics close to the sampling limit stay meaningful.
// FourierCoefficients takes the profile as it is given; RefreshFourier first takes off the
// background of its settings and divides by a standard's coefficients when one is given.
#include <complex>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"
#include "core/peaks/LineProfile.h"
#include "core/peaks/UKV_CalcMax.h"

namespace rp {

// The settings of the Fourier window: the number of coefficients ("Количество", 1 … 50,
// initially 12) and the anode whose Kα1 wavelength is used (copper, Z = 29, initially).
inline constexpr int kFourierCountMin = 1;
inline constexpr int kFourierCountMax = 50;
inline constexpr int kFourierCountDefault = 12;
inline constexpr int kFourierDefaultAnodeZ = 29;

struct TFourierRow {
    int N = 0;     // harmonic number
    double D = 0;  // column length L = n/Δs, Å
    double M = 0;  // modulus normalised to harmonic 0
    double A = 0;  // cosine coefficient (intensity × Å⁻¹)
    double B = 0;  // sine coefficient
};

// The transform C_k = ∫ I(s)·e^{2πi·k·dL·(s − s0)} ds, k = 0 … count − 1, of the profile
// drawn as straight segments between its points (s ascending; a zero-length segment is a
// jump). Exact for that polygon at any column length L = k·dL: integrated by parts twice,
// it is a sum over the points of the change of slope times e^{2πiL(s − s0)}, whose powers
// in k come by one complex multiplication each, so the cost is a few operations per point
// and harmonic.
std::vector<std::complex<double>> PolygonTransform(const std::vector<double>& s,
                                                   const std::vector<double>& intensity, double s0,
                                                   double dL, int count);

// Coefficients for n = 0 … count − 1 of the profile (twoTheta in degrees, ascending) about
// the centre centreTwoTheta (degrees), for the wavelength lambda (Å). Raises rp::Error with
// a message for the user when the profile cannot be expanded (fewer than two points, an
// abscissa outside 0…180°, a zero-length interval, a zero integral, λ ≤ 0, count < 1).
std::vector<TFourierRow> FourierCoefficients(const std::vector<double>& twoTheta,
                                             const std::vector<double>& intensity,
                                             double centreTwoTheta, double lambda, int count);

// s = 2·sin θ / λ for an angle 2θ in degrees.
double ReciprocalS(double twoThetaDeg, double lambda);

// What is done to the profile before and after the expansion: the background taken off
// (none, the line through the ends of the interval, or a chosen array) and the instrumental
// correction by a standard's line (Stokes: the standard's coefficients, on the same column
// lengths, divide the sample's; the standard gets the line through its ends as background
// unless none is asked).
struct TFourierSettings {
    TBackgroundMode Background = TBackgroundMode::None;
    std::vector<double> BackgroundX, BackgroundY;  // the array of TBackgroundMode::Array
    std::string BackgroundCaption;
    const TLineProfile* Standard = nullptr;
    std::string StandardCaption;
};

// Everything the Fourier window of a maximum shows after "Обновить".
struct TFourierResult {
    // The maximum of the data and the centre of gravity with the integral (in 2θ).
    double XMax = 0, YMax = 0;
    int MaxIndex = 0;
    double Centre = 0, Integral = 0;
    // The interval and the centre in s, the wavelength, the number of points.
    double Lambda = 0;
    double TwoThetaMin = 0, TwoThetaMax = 0;
    double SMin = 0, SMax = 0, SCentre = 0;
    int Points = 0;
    std::vector<TFourierRow> Rows;  // with a standard: M, A, B corrected (NaN where it fails)
    // The settings that were applied, for the memo.
    TBackgroundMode Background = TBackgroundMode::None;
    std::string BackgroundCaption, StandardCaption;
    bool Corrected = false;
    // The higher end of the interval above the lower one, as a fraction of the height (after
    // the background): a measure of background left in.
    double EndLevel = 0;
};

// The refresh of the Fourier window: runs the plain estimator `st` on its source, sets the
// ordinate border of the centroid estimator `ct` to half the height found and runs it, then
// expands the source about the centre of gravity. Returns false (and leaves `out` as it
// was) when an estimator fails; their error codes and events tell why. Raises rp::Error
// when the expansion itself is impossible.
bool RefreshFourier(TKV_CalcMaxStandart& st, TKV_CalcMaxCT& ct, int count, double lambda,
                    TFourierResult& out, const TFourierSettings& settings = {});

// The result table: header {"№", "D", "M"} and one row of cell texts per harmonic
// (n; L with 2 decimals; M with 4 decimals, "—" where a correction left none) with the
// decimal separator `sep`.
std::vector<std::string> FourierTableHeader();
std::vector<std::string> FourierRowTexts(const TFourierRow& row, char sep = ',');

// The lines the window writes to its result memo: caption of the profile, the maximum, the
// centre of gravity, the anode and wavelength, the interval in 2θ and s, the step of L, the
// background and the standard, and notices: harmonics beyond half the number of points, a
// background left in (ends above 2 % of the height).
std::vector<std::string> FourierMemoLines(const TFourierResult& r, const std::string& caption,
                                          const std::string& anodeName, char sep = ',');

}  // namespace rp
