#pragma once
// Williamson–Hall analysis: size and microstrain from the integral breadths of several
// lines. In reciprocal units a line's breadth β* = β·cos θ / λ (β, the integral breadth in
// radians of 2θ) grows linearly with s = 2·sin θ / λ,
//     β* = 1/D + 2·ε·s,
// D the volume-weighted apparent size (Å) and ε the apparent microstrain (the "e" of
// β = 4·e·tan θ). A least-squares line through the points (s, β*) gives both, with their
// standard errors from the scatter of the points (three lines or more).
//
// The breadth of a measured line holds the instrument's as well. Given the lines of a
// standard (a material without size or strain broadening), the instrument's breadth at each
// line's angle, interpolated linearly in 2θ between the standard's lines, is taken off by the
// rule of the lines' shape: Lorentzian lines add their breadths (β − β_inst), Gaussian lines
// their squares (√(β² − β_inst²)); any other shape is taken as a Voigt function, whose
// Lorentzian and Gaussian parts, found from the ratio of the full width at half height to
// the integral breadth, are corrected each by its own rule and joined again.
//
//     std::vector<rp::TBreadthLine> lines = {rp::BreadthLineOfShape("koshi", {38.2, 100, 0.2}),
//                                            …};
//     rp::TInstrument standard{rp::InstrumentRuleOfShape("koshi"), standardLines};
//     rp::TWilliamsonHall w = rp::WilliamsonHall(lines, lambda, standard);
#include <string>
#include <vector>

namespace rp {

struct TBreadthLine {
    double Position = 0;  // 2θ, degrees
    double Breadth = 0;   // integral breadth (area / height), degrees of 2θ
    double Fwhm = 0;      // full width at half height, degrees; 0 when not known
};

// A line of the shape table's `shape` (a decomposition's key: "gauss", "pvoigt", "koshi_a", …)
// with `values` in its parameter order (position, height, the width or the left and right
// widths, the shape's own parameter): its position, area / height and full width at half
// height. A missing right width is the left one, a missing own parameter the shape's default;
// values beyond the shape's are not used. rp::Error for an unknown shape, fewer than three
// values, a width that is not positive or a line without a finite area.
TBreadthLine BreadthLineOfShape(const std::string& shape, const std::vector<double>& values);

// How the instrument's breadth is taken off.
enum class TInstrumentRule {
    None,     // no instrumental correction
    Lorentz,  // β − β_inst
    Gauss,    // √(β² − β_inst²)
    Voigt,    // the Lorentzian parts as Lorentz, the Gaussian parts as Gauss, joined again
};
// The rule for lines of a shape: Lorentz for the Cauchy shapes ("koshi", "koshi_a"), Gauss for
// the Gaussian ones, Voigt for every other.
TInstrumentRule InstrumentRuleOfShape(const std::string& shape);
// The rule in the words of the memo: "без инструментальной поправки",
// "β − β_инстр (лоренцевы линии)", …
std::string InstrumentRuleText(TInstrumentRule rule);
// "none", "lorentz", "gauss", "voigt".
std::string InstrumentRuleKey(TInstrumentRule rule);

struct TInstrument {
    TInstrumentRule Rule = TInstrumentRule::None;
    std::vector<TBreadthLine> Standard;  // a standard's lines, any order
};

struct TWilliamsonHall {
    TInstrumentRule Rule = TInstrumentRule::None;
    std::vector<double> Measured;     // each line's breadth as given, degrees
    std::vector<double> Instrument;   // the standard's breadth at its angle (0 without one)
    std::vector<double> Physical;     // what the sample adds: the breadth of the plot, degrees
    std::vector<double> S, BetaStar;  // the plot: s and β* of each line, Å⁻¹
    double Intercept = 0, Slope = 0;  // β* = Intercept + Slope·s
    double SigmaIntercept = 0, SigmaSlope = 0;  // NaN with two lines
    double Size = 0, SigmaSize = 0;             // D = 1/Intercept, Å (NaN when Intercept ≤ 0)
    double Strain = 0, SigmaStrain = 0;         // ε = Slope/2
    std::vector<std::string> Notes;
};

// Needs at least two lines at distinct angles with positive breadths, and with a standard a
// line of it at least (for the Voigt rule lines and standard with their full widths);
// rp::Error otherwise, and for a line not broader than the instrument at its angle.
TWilliamsonHall WilliamsonHall(const std::vector<TBreadthLine>& lines, double lambda,
                               const TInstrument& instrument = {});

// The result lines of a window's memo: the source, the instrumental correction (its rule and
// `standard`, the standard's name), size and strain with their errors, the points, the notes.
std::vector<std::string> WilliamsonHallMemoLines(const TWilliamsonHall& w,
                                                 const std::string& source,
                                                 const std::string& standard, char sep);

}  // namespace rp
