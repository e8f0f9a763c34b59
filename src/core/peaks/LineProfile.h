#pragma once
// Line-profile analysis of diffraction maxima by their Fourier coefficients.
//
// A line is taken in s = 2·sin θ / λ (Å⁻¹). Its normalised coefficient at the column length L
// (Å) is A(L) = |∫ I(s)·e^{2πiL(s − s0)} ds| / ∫ I(s) ds (the modulus, so that the choice of
// the centre s0 does not matter). The measured profile is the true one convolved with the
// instrument's, so the coefficients of a standard's line divide the sample's (Stokes). For a
// line broadened by small columns and by microstrain,
//     A(L) = A^S(L) · exp(−2π²·L²·s0²·⟨ε²(L)⟩)        (Warren–Averbach),
// so two orders of one reflection (s0 and 2·s0) separate the size coefficients A^S(L) from
// the mean-square strain. The initial slope of A^S gives the area-weighted column length
// ⟨L⟩_area; its second derivative the area-weighted column-length distribution.
//
// A line measured over a finite interval has lost its tails, and a background line through
// the ends of the interval takes off their level inside it too: the coefficients then drop
// at the first L (the hook) and ripple after it. The tails of a line broadened by small
// columns fall as K/(s − s0)², K = area·(−A′(0))/(2π²), so LineCoefficientsWithTails puts
// them back, K taken from the line's own initial slope until the two agree.
//
//     rp::TLineProfile first = rp::LineFromArrays(x1, y1);   // 2θ in degrees, intensities
//     first.Background = rp::TBackgroundMode::Linear;
//     rp::TLineCoefficients c = rp::LineCoefficients(first, lambda, dL, 20);
//     rp::TWarrenAverbach wa = rp::WarrenAverbach(first, second, {1, 1, 1}, lambda, {});
#include <array>
#include <complex>
#include <string>
#include <vector>

namespace rp {

// What is subtracted from a line before its expansion.
enum class TBackgroundMode {
    None,    // the profile as it is
    Linear,  // the straight line through the first and the last point of the interval
    Array,   // an array chosen by the user, interpolated linearly at each abscissa
};

// Parses "none", "linear" (any case); other texts are an rp::Error naming the choices.
TBackgroundMode BackgroundModeFromText(const std::string& text);
// "нет", "линейный", "массив" for the protocol.
std::string BackgroundModeText(TBackgroundMode m);

// One line: its points (2θ in degrees, ascending), the background to take off and, for
// TBackgroundMode::Array, the background array itself.
struct TLineProfile {
    std::vector<double> X, Y;
    TBackgroundMode Background = TBackgroundMode::None;
    std::vector<double> BackgroundX, BackgroundY;
};

// y at v, linearly between the points of ascending x; the end values beyond the ends.
double InterpolateLinear(const std::vector<double>& x, const std::vector<double>& y, double v);

// The ordinates with the background taken off. An array background must cover the line's
// interval (rp::Error otherwise).
std::vector<double> SubtractBackground(const TLineProfile& line);

// The normalised coefficients of one line on the grid L = k·dL, k = 0 … count − 1.
struct TLineCoefficients {
    double Centre = 0;                    // centre of gravity of the upper half of the line, 2θ
    double SCentre = 0;                   // the same in s, Å⁻¹
    double SMin = 0, SMax = 0;            // the interval in s
    double Area = 0;                      // ∫ I ds after the background
    std::vector<double> L;                // Å
    std::vector<double> A;                // |C(L)| / C(0)
    std::vector<std::complex<double>> C;  // C(L) / C(0) about SCentre
    double TailFraction = 0;              // the tails put back, a fraction of the whole area
};

// Raises rp::Error with a message for the user when the line cannot be expanded (fewer than
// two points, angles outside 0 … 180°, a zero integral after the background, dL ≤ 0, …).
TLineCoefficients LineCoefficients(const TLineProfile& line, double lambda, double dL, int count);

// LineCoefficients with the tails beyond the interval put back (and, with the linear
// background, their level under the line through the ends): Area and the coefficients are
// those of the whole line. TailFraction is NaN, and nothing is put back, when the tails would
// come out as a quarter of the line or more (no line of small columns, or a window far too
// narrow for it).
inline constexpr double kTailFractionLimit = 0.25;
TLineCoefficients LineCoefficientsWithTails(const TLineProfile& line, double lambda, double dL,
                                            int count);

// The initial slope of coefficients A(L) that start at A(0) = 1, without L = 0 and the points
// below `from` (the hook): a parabola through the first points with A ≥ 0.8 (at least three, taking
// points down to A = 0.5 when needed), whose value and slope at L = 0 give the length −A(0)/A′(0)
// where its tangent there reaches zero. When fewer than three points lie above 0.5 (a step of L
// coarse for the line), a straight line through (0, 1) and those points, and Coarse is set.
struct TInitialSlope {
    double Intercept = 0, Slope = 0;  // of the tangent at L = 0
    double Length = 0;                // −Intercept / Slope; NaN when the slope is not negative
    int Points = 0;                   // points used (L = 0 not counted)
    double From = 0, To = 0;          // the range of L of those points
    bool Coarse = false;
};
TInitialSlope InitialSlope(const std::vector<double>& L, const std::vector<double>& A,
                           double from = 0);

// The sample's coefficients divided by those of a standard's line on the same grid (Stokes).
// The corrected moduli are |C_sample| / |C_standard|; where the standard's modulus falls
// below kStokesFloor the quotient is noise and is left out (NaN).
inline constexpr double kStokesFloor = 0.02;
void StokesCorrect(TLineCoefficients& sample, const TLineCoefficients& standard);

// The natural step of the column length for a line: 1 / (s_max − s_min).
double NaturalStep(const TLineProfile& line, double lambda);

// ---- Warren–Averbach ----

struct TWarrenAverbachOptions {
    int Count = 20;   // number of column lengths, L = 0 … (Count − 1)·Step
    double Step = 0;  // Å; 0 takes 1 / the larger interval of the two lines in s
    const TLineProfile* Standard1 = nullptr;  // standards' lines for the Stokes correction
    const TLineProfile* Standard2 = nullptr;
};

struct TWarrenAverbach {
    std::array<int, 3> Hkl1{}, Hkl2{};  // the first reflection and its order in the second
    int Order = 0;                      // the second line's order relative to the first
    double S1 = 0, S2 = 0;              // centres in s, Å⁻¹ (s = 1/d)
    double D1 = 0, D2 = 0;              // spacings, Å
    std::vector<double> L;              // Å
    std::vector<double> A1, A2;         // the two orders' (corrected) coefficients
    std::vector<double> Size;           // A^S(L); NaN where it cannot be separated
    std::vector<double> Strain;         // ⟨ε²(L)⟩^½; NaN at L = 0 and where undefined
    std::vector<double> Distribution;   // area-weighted column-length distribution, Å⁻¹
                                        // (NaN at the first two and last two L)
    double LArea = 0;                   // ⟨L⟩_area from the initial slope, Å
    double LVolume = 0;                 // ⟨L⟩_vol = 2·∫A^S dL, Å
    int SlopePoints = 0;                // points of the initial-slope fit
    double SlopeFrom = 0, SlopeTo = 0;  // and their range of L, Å
    double Tails1 = 0, Tails2 = 0;      // the tails put back to each order (TailFraction)
    std::vector<std::string> Notes;     // what the user should know about the result
};

// The two lines are orders of one reflection (hkl and its multiple); their centres in s must
// be in the ratio of a whole order ≥ 2 (within 3 %), otherwise rp::Error says so.
TWarrenAverbach WarrenAverbach(const TLineProfile& first, const TLineProfile& second,
                               const std::array<int, 3>& hkl, double lambda,
                               const TWarrenAverbachOptions& options);

// The result lines of a window's memo: the two reflections, ⟨L⟩_area with the range of its
// initial slope, ⟨L⟩_vol, the tails put back, the notes and a table L, A^S, ⟨ε²⟩^½, p(L).
std::vector<std::string> WarrenAverbachMemoLines(const TWarrenAverbach& w, const std::string& first,
                                                 const std::string& second, char sep);

}  // namespace rp
