#pragma once
// Peak search: the maxima of a profile that stand above its noise, each with its position,
// height and full width at half height, ready as the start table of a decomposition.
//
// Method: the smoothed second derivative. The profile is convolved with the negative second
// derivative of a Gaussian of standard deviation s points (the Ricker wavelet, one scale of a
// continuous wavelet transform; a constant or linear background gives no response). The
// noise sigma of the points is estimated from their second differences (1.4826 x their median
// absolute deviation, in blocks of 101 points, so that counting noise that grows with the
// level is followed), and the response's noise is that sigma times the kernel's norm; their
// ratio is the signal-to-noise ratio (SNR).
//   1. The typical width: the strongest maxima of the response at s = 2 points give the
//      width of the peaks from the distance of the response's zero crossings (the inflection
//      points: +-sqrt(s^2 + sigma_peak^2) for a Gaussian), then once more at that width.
//      Lines of many tens of points answer that kernel more weakly than the noise does: where
//      the strongest maxima at 4 or 16 times the width found stand three times higher, the
//      width is found again from that scale.
//   2. Detection: at s = 1.5 x the typical sigma, every local maximum of the response with an
//      SNR of at least MinSnr is a peak.
//   3. Location: each peak is followed, the nearest maximum of the response at each step of
//      2^(1/4) in scale, to the scale of twice its own sigma (from its zero crossings at the
//      detection scale; kept between the detection scale and twice the typical sigma); a
//      lobe more than 1.5 times as wide as the typical one (lines that do not separate, or a
//      broad line) is followed down to the typical sigma instead, where the stronger line
//      comes out. The position is the vertex of the parabola through the response's three
//      points there.
//   4. Width and height from the detection scale: the FWHM of the Gaussian with the same
//      inflection points (on the longer side of the lobe: a neighbour shortens the other),
//      and the height that gives the response found. These are background-free start values
//      of a fit: for a Cauchy-like line the FWHM and height come out too small.
// The abscissas are taken as evenly spaced (the median step), as a diffractometer records
// them; a profile without noise takes 1e-4 of its largest value as its noise sigma.
//
//     rp::TPeakSearchOptions o;  o.From = 31;  o.To = 90;  o.MinSnr = 4;
//     rp::TPeakSearchResult r = rp::FindPeaks(x, y, o);
//     for (const rp::TFoundPeak& p : r.Peaks) ... p.Position, p.Height, p.Fwhm, p.Snr
//     rp::TFitModel start = rp::ModelFromPeaks(r.Peaks, "pvoigt");  // fitting/DecomposeTable.h
#include <limits>
#include <vector>

namespace rp {

struct TPeakSearchOptions {
    double From = -std::numeric_limits<double>::infinity();  // the range of x searched
    double To = std::numeric_limits<double>::infinity();
    double MinSnr = 4;  // the least signal-to-noise ratio of a peak
    double Fwhm = 0;    // the typical FWHM in units of x; 0: from the profile
};

struct TFoundPeak {
    double Position = 0, Height = 0, Fwhm = 0;
    double Snr = 0;  // at the detection scale
};

struct TPeakSearchResult {
    std::vector<TFoundPeak> Peaks;  // in ascending position
    int Points = 0;                 // points in the range
    double Step = 0;                // median step of x
    double Noise = 0;               // median noise sigma of the points
    double TypicalFwhm = 0;         // in units of x (0 when nothing stood out)
    double Scale = 0;               // detection scale s in units of x
};

// Raises rp::Error for a range with fewer than 8 points, a non-finite value or a MinSnr that
// is not positive. x need not be sorted (the points are taken in ascending x).
TPeakSearchResult FindPeaks(const std::vector<double>& x, const std::vector<double>& y,
                            const TPeakSearchOptions& options = {});

}  // namespace rp
