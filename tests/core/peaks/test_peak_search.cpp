// Peak search on synthetic patterns with known lines and noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/peaks/PeakSearch.h"

namespace {

struct TLine {
    double Position, Height, Fwhm;
};

struct TPattern {
    std::vector<double> X, Y;
};

// Gaussian lines on a curved background, sampled every `step`, with counting noise (normal,
// sigma = sqrt(y)) when `noisy`.
TPattern Make(const std::vector<TLine>& lines, double from, double to, double step, bool noisy,
              unsigned seed = 7) {
    TPattern p;
    std::mt19937 rng(seed);
    const int n = static_cast<int>(std::lround((to - from) / step)) + 1;
    for (int i = 0; i < n; ++i) {
        const double x = from + i * step;
        double y = 40 + 0.3 * (x - from) + 8 * std::sin(x / 7);
        for (const TLine& l : lines) {
            const double t = (x - l.Position) / l.Fwhm;
            y += l.Height * std::exp(-4 * std::log(2.0) * t * t);
        }
        if (noisy) y += std::normal_distribution<double>(0, std::sqrt(y))(rng);
        p.X.push_back(x);
        p.Y.push_back(y);
    }
    return p;
}

const std::vector<TLine> kLines = {
    {24.0, 400, 0.30}, {31.5, 60, 0.40}, {33.0, 150, 0.35}, {47.2, 900, 0.45}, {55.0, 45, 0.60}};

// The found peak nearest to `x`, or null.
const rp::TFoundPeak* Nearest(const rp::TPeakSearchResult& r, double x) {
    const rp::TFoundPeak* best = nullptr;
    for (const rp::TFoundPeak& p : r.Peaks)
        if (!best || std::fabs(p.Position - x) < std::fabs(best->Position - x)) best = &p;
    return best;
}

// One peak found for each line, and no other: its position within a tenth of the line's FWHM,
// its height and FWHM within 35 %, above the threshold.
void ExpectEveryLineAndNothingElse(const rp::TPeakSearchResult& r,
                                   const std::vector<TLine>& lines) {
    ASSERT_EQ(r.Peaks.size(), lines.size());
    for (const TLine& l : lines) {
        const rp::TFoundPeak* f = Nearest(r, l.Position);
        EXPECT_NEAR(f->Position, l.Position, 0.1 * l.Fwhm) << l.Position;
        EXPECT_NEAR(f->Height, l.Height, 0.35 * l.Height) << l.Position;
        EXPECT_NEAR(f->Fwhm, l.Fwhm, 0.35 * l.Fwhm) << l.Position;
        EXPECT_GE(f->Snr, 4);
    }
}

TEST(PeakSearch, FindsEveryLineAboveTheNoiseAndNothingElse) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const TPattern p = Make(kLines, 20, 60, 0.02, true, seed);
        const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectEveryLineAndNothingElse(r, kLines);
        EXPECT_NEAR(r.Step, 0.02, 1e-12);
        EXPECT_GT(r.Noise, 3);  // sqrt of the background's counts
        EXPECT_LT(r.Noise, 12);
    }
}

TEST(PeakSearch, WithoutNoiseLocatesAndMeasuresGaussiansClosely) {
    const TPattern p = Make(kLines, 20, 60, 0.02, false);
    const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y);
    ASSERT_EQ(r.Peaks.size(), kLines.size());
    for (const TLine& l : kLines) {
        const rp::TFoundPeak* f = Nearest(r, l.Position);
        EXPECT_NEAR(f->Position, l.Position, 0.01) << l.Position;
        EXPECT_NEAR(f->Height, l.Height, 0.1 * l.Height) << l.Position;
        EXPECT_NEAR(f->Fwhm, l.Fwhm, 0.1 * l.Fwhm) << l.Position;
    }
}

// The broad lines of a nanocrystalline sample measured in fine steps (50 to 200 points per
// FWHM): at the smallest scale only the noise stands out; the lines' width is found at a
// larger one.
TEST(PeakSearch, FindsBroadLinesSampledFinely) {
    const std::vector<TLine> broad = {
        {30, 800, 1.2}, {45, 500, 1.6}, {60, 1200, 1.0}, {75, 600, 2.0}};
    for (const double step : {0.01, 0.02}) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TPattern p = Make(broad, 20, 90, step, true, 5);
        ExpectEveryLineAndNothingElse(rp::FindPeaks(p.X, p.Y), broad);
    }
}

// A long profile (500 001 points: the noise's blocks times the points pass the int range).
TEST(PeakSearch, LongProfile) {
    const TPattern p = Make(kLines, 20, 10020, 0.02, true);
    const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y);
    EXPECT_EQ(r.Points, 500001);
    for (const TLine& l : kLines) EXPECT_NEAR(Nearest(r, l.Position)->Position, l.Position, 0.05);
}

TEST(PeakSearch, NoiseAloneGivesNoPeaks) {
    const TPattern p = Make({}, 20, 60, 0.02, true);
    const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y);
    EXPECT_TRUE(r.Peaks.empty());
    EXPECT_EQ(r.TypicalFwhm, 0);
}

TEST(PeakSearch, RangeThresholdAndGivenWidth) {
    const TPattern p = Make(kLines, 20, 60, 0.02, true);
    rp::TPeakSearchOptions o;
    o.From = 30;
    o.To = 50;
    rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y, o);
    ASSERT_EQ(r.Peaks.size(), 3u);
    EXPECT_NEAR(r.Peaks[0].Position, 31.5, 0.05);
    EXPECT_EQ(r.Points, 1001);
    // A threshold above the weak lines keeps the strong ones only.
    o.MinSnr = 40;
    r = rp::FindPeaks(p.X, p.Y, o);
    for (const rp::TFoundPeak& f : r.Peaks) EXPECT_GE(f.Snr, 40);
    EXPECT_LT(r.Peaks.size(), 3u);
    // A typical width given instead of the one found.
    o.MinSnr = 4;
    o.Fwhm = 0.4;
    r = rp::FindPeaks(p.X, p.Y, o);
    EXPECT_EQ(r.Peaks.size(), 3u);
    EXPECT_DOUBLE_EQ(r.TypicalFwhm, 0.4);
}

TEST(PeakSearch, PointOrderDoesNotMatter) {
    TPattern p = Make(kLines, 20, 60, 0.02, true);
    const rp::TPeakSearchResult a = rp::FindPeaks(p.X, p.Y);
    std::reverse(p.X.begin(), p.X.end());
    std::reverse(p.Y.begin(), p.Y.end());
    const rp::TPeakSearchResult b = rp::FindPeaks(p.X, p.Y);
    ASSERT_EQ(a.Peaks.size(), b.Peaks.size());
    for (size_t k = 0; k < a.Peaks.size(); ++k)
        EXPECT_DOUBLE_EQ(a.Peaks[k].Position, b.Peaks[k].Position);
}

TEST(PeakSearch, LinesThreeWidthsApartAreTwo) {
    const TPattern p = Make({{40, 300, 0.3}, {40.9, 200, 0.3}}, 35, 45, 0.02, true);
    const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y);
    ASSERT_EQ(r.Peaks.size(), 2u);
    EXPECT_NEAR(r.Peaks[0].Position, 40, 0.05);
    EXPECT_NEAR(r.Peaks[1].Position, 40.9, 0.05);
}

TEST(PeakSearch, RefusesWhatCannotBeSearched) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7}, y = {1, 2, 3, 4, 3, 2, 1};
    EXPECT_THROW(rp::FindPeaks(x, y), rp::Error);  // seven points
    std::vector<double> x8 = {1, 2, 3, 4, 5, 6, 7, 8}, y8 = {1, 2, 3, 9, 3, 2, 1, 1};
    EXPECT_NO_THROW(rp::FindPeaks(x8, y8));
    y8[2] = std::nan("");
    EXPECT_THROW(rp::FindPeaks(x8, y8), rp::Error);
    y8[2] = 3;
    rp::TPeakSearchOptions o;
    o.MinSnr = 0;
    EXPECT_THROW(rp::FindPeaks(x8, y8, o), rp::Error);
    o.MinSnr = 4;
    o.From = 100;
    EXPECT_THROW(rp::FindPeaks(x8, y8, o), rp::Error);  // nothing in the range
    const std::vector<double> same(8, 2.0);
    EXPECT_THROW(rp::FindPeaks(same, y8), rp::Error);  // no step
}

}  // namespace
