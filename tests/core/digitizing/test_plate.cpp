// Plate photometry: mean blackening of a band of rows, column by column.
#include <gtest/gtest.h>

#include "core/digitizing/PlatePhotometry.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Columns come first, then rows, and either pair may be given in reverse. Other settings keep
// their defaults.
TGraphWinSettings Band(int ntl, int ntr, int ntv, int ntn) {
    TGraphWinSettings s;
    s.ntl = ntl, s.ntr = ntr, s.ntv = ntv, s.ntn = ntn;
    return s;
}

}  // namespace

TEST(PlatePhotometry, BlackeningOfAPixel) {
    EXPECT_EQ(Blackening(255, 255, 255), 0);
    EXPECT_EQ(Blackening(0, 0, 0), 100);
    // The value is (1 - (r + g + b)/765)·100, so three channels of 128 give 1 - 384/765, or 49.80.
    EXPECT_NEAR(Blackening(128, 128, 128), 49.8039, 1e-4);
}

TEST(PlatePhotometry, UniformMidGreyBandInAnyReferenceOrder) {
    RgbImage img(40, 30);
    img.FillRect(0, 10, 39, 19, PixelColor(128, 128, 128));
    const double grey = (1 - 384.0 / 765) * 100;
    TDigitizedProfile forward = PlatePhotometry(img, Band(5, 25, 10, 19));
    // Both reference columns belong to the band: 5 to 25 is 21 columns.
    ASSERT_EQ(forward.Count(), 21u);
    EXPECT_EQ(forward.X.front(), 5);
    EXPECT_EQ(forward.X.back(), 25);
    for (double v : forward.Y) EXPECT_NEAR(v, grey, 1e-12);
    for (auto s : {Band(25, 5, 10, 19), Band(5, 25, 19, 10), Band(25, 5, 19, 10)}) {
        TDigitizedProfile p = PlatePhotometry(img, s);
        EXPECT_EQ(p.X, forward.X);
        EXPECT_EQ(p.Y, forward.Y);
    }
}

TEST(PlatePhotometry, MeanOverTheBandIgnoringCalibrationAndColours) {
    RgbImage img(4, 6);
    img.FillRect(1, 0, 1, 5, kBlack);                 // column 1 black
    img.FillRect(2, 2, 2, 2, kBlack);                 // column 2: one black row of three
    img.FillRect(3, 1, 3, 3, PixelColor(255, 0, 0));  // column 3 pure red
    TGraphWinSettings s = Band(0, 3, 1, 3);
    s.CBX = s.CBY = true;
    s.lce = 100, s.rce = 200;
    s.StartColor = s.EndColor = kWhite;
    // The band is rows 1 to 3. Column 2 has one black row of three, hence 100/3; pure red has a
    // channel sum of 255 out of 765 and so a blackening of two thirds. X stays the plain column
    // number although both calibrations are switched on.
    TDigitizedProfile p = PlatePhotometry(img, s);
    EXPECT_EQ(p.X, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(VectorsNear(p.Y, {0, 100, 100.0 / 3, 100.0 * 2 / 3}, 1e-12));
}

TEST(PlatePhotometry, PartsOutsideThePictureAreLeftOut) {
    RgbImage img(10, 10, kBlack);
    img.FillRect(0, 0, 9, 4, kWhite);
    // Rows 5..20 reach below the picture: the mean is over rows 5..9 (all black).
    TDigitizedProfile p = PlatePhotometry(img, Band(8, 30, 20, 5));
    // Columns 8 to 30 are cut to 8 and 9, the last two of the picture. A band wholly to the right
    // of it or below it, as in the next checks, yields no points rather than zeros.
    EXPECT_EQ(p.X, (std::vector<double>{8, 9}));
    EXPECT_TRUE(VectorsNear(p.Y, {100, 100}, 1e-12));
    EXPECT_EQ(PlatePhotometry(img, Band(10, 20, 0, 9)).Count(), 0u);
    EXPECT_EQ(PlatePhotometry(img, Band(0, 9, 10, 12)).Count(), 0u);
    EXPECT_EQ(PlatePhotometry(RgbImage(), Band(0, 0, 0, 0)).Count(), 0u);
    EXPECT_EQ(PlatePhotometry(img, Band(0, 0, 0, 0)).Count(), 1u);  // the defaults: one pixel
}
