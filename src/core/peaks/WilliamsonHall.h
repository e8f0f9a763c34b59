#pragma once
// Williamson–Hall analysis: size and microstrain from the integral breadths of several
// lines. In reciprocal units a line's breadth β* = β·cos θ / λ (β, the integral breadth in
// radians of 2θ) grows linearly with s = 2·sin θ / λ,
//     β* = 1/D + 2·ε·s,
// D the volume-weighted apparent size (Å) and ε the apparent microstrain (the "e" of
// β = 4·e·tan θ). A least-squares line through the points (s, β*) gives both, with their
// standard errors from the scatter of the points (three lines or more).
#include <string>
#include <vector>

namespace rp {

class TStringGrid;

struct TBreadthLine {
    double Position = 0;  // 2θ, degrees
    double Breadth = 0;   // integral breadth (area / height), degrees of 2θ
};

struct TWilliamsonHall {
    std::vector<double> S, BetaStar;            // the plot: s and β* of each line, Å⁻¹
    double Intercept = 0, Slope = 0;            // β* = Intercept + Slope·s
    double SigmaIntercept = 0, SigmaSlope = 0;  // NaN with two lines
    double Size = 0, SigmaSize = 0;             // D = 1/Intercept, Å (NaN when Intercept ≤ 0)
    double Strain = 0, SigmaStrain = 0;         // ε = Slope/2
    std::vector<std::string> Notes;
};

// The lines of a decomposition's result table (row 0 the header, then one line per row:
// column 1 the position, column 3 the full width at half height), their integral breadths
// from the line shape `shape`; numbers with the separator `sep` (or a point). Empty rows are
// skipped.
std::vector<TBreadthLine> BreadthLinesFromTable(const TStringGrid& table, const std::string& shape,
                                                char sep);

// Needs at least two lines at distinct angles with positive breadths; rp::Error otherwise.
TWilliamsonHall WilliamsonHall(const std::vector<TBreadthLine>& lines, double lambda);

// The integral breadth (area / height) of a line of the decomposition's shapes with the full
// width at half height `fwhm`: "gauss", "koshi", "koshi15", "koshi2" (the shape keys of the
// decomposition window), with the shapes' own stored constants; rp::Error for another key.
double ShapeIntegralBreadth(const std::string& shape, double fwhm);

// The result lines of a window's memo: size and strain with their errors, the line, notes.
std::vector<std::string> WilliamsonHallMemoLines(const TWilliamsonHall& w,
                                                 const std::string& source, char sep);

}  // namespace rp
