#pragma once
// Fourier coefficients of a single diffraction maximum.
//
// The profile is expressed in the reciprocal variable s = 2·sin θ / λ (Å⁻¹) and expanded over
// the measured interval [s_min, s_max] of length Δs about its centre of gravity s0:
//   A_n = ∫ I(s)·cos(2πn(s − s0)/Δs) ds,  B_n = ∫ I(s)·sin(2πn(s − s0)/Δs) ds.
// Harmonic n belongs to the column length L = n/Δs (Å); M_n = √(A_n² + B_n²)/|A_0| is the
// modulus normalised to harmonic 0. The integrals are exact for the profile drawn as straight
// segments between its points, so harmonics close to the sampling limit stay meaningful.
// No background is subtracted: the profile is taken as it is given.
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"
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

// Coefficients for n = 0 … count − 1 of the profile (twoTheta in degrees, ascending) about
// the centre centreTwoTheta (degrees), for the wavelength lambda (Å). Raises rp::Error with
// a message for the user when the profile cannot be expanded (fewer than two points, an
// abscissa outside 0…180°, a zero-length interval, a zero integral, λ ≤ 0, count < 1).
std::vector<TFourierRow> FourierCoefficients(const std::vector<double>& twoTheta,
                                             const std::vector<double>& intensity,
                                             double centreTwoTheta, double lambda, int count);

// s = 2·sin θ / λ for an angle 2θ in degrees.
double ReciprocalS(double twoThetaDeg, double lambda);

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
    std::vector<TFourierRow> Rows;
};

// The refresh of the Fourier window: runs the plain estimator `st` on its source, sets the
// ordinate border of the centroid estimator `ct` to half the height found and runs it, then
// expands the source about the centre of gravity. Returns false (and leaves `out` as it
// was) when an estimator fails; their error codes and events tell why. Raises rp::Error
// when the expansion itself is impossible.
bool RefreshFourier(TKV_CalcMaxStandart& st, TKV_CalcMaxCT& ct, int count, double lambda,
                    TFourierResult& out);

// The result table: header {"№", "D", "M"} and one row of cell texts per harmonic
// (n; L with 2 decimals; M with 4 decimals) with the decimal separator `sep`.
std::vector<std::string> FourierTableHeader();
std::vector<std::string> FourierRowTexts(const TFourierRow& row, char sep = ',');

// The lines the window writes to its result memo: caption of the profile, the maximum, the
// centre of gravity, the anode and wavelength, the interval in 2θ and s, the step of L, and
// a notice when harmonics beyond half the number of points were asked for.
std::vector<std::string> FourierMemoLines(const TFourierResult& r, const std::string& caption,
                                          const std::string& anodeName, char sep = ',');

}  // namespace rp
