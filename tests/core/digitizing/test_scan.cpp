// Colour box, calibration, column ranges and the column scans of the strip and picture
// digitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/common/Error.h"
#include "core/digitizing/Calibration.h"
#include "core/digitizing/ColorBox.h"
#include "core/digitizing/ColumnRange.h"
#include "core/digitizing/PictureScan.h"
#include "core/digitizing/RgbImage.h"
#include "core/digitizing/StripScan.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// The scan written out directly from its rules, pixel by pixel, as a reference for the
// blocked implementation.
TDigitizedProfile ReferenceScan(const RgbImage& img, const TGraphWinSettings& s, bool all,
                                bool continuation) {
    // Rows are tried from the bottom of the picture upwards, from Height - 50 to 1, so without
    // `all` the break keeps the lowest accepted pixel of a column. With `continuation` a pixel
    // also needs a match in the next column, at its own row or one above or below. MatchesAt is
    // false outside the picture, so the last column cannot pass that test and needs no special
    // case.
    TDigitizedProfile out;
    TColorBox box(s.StartColor, s.EndColor);
    TDigitizeCalibration cal(s, img.Height());
    TColumnRange r = ColumnRange(s, img.Width());
    for (int x = r.First; x <= r.Last; ++x)
        for (int y = img.Height() - 50; y >= 1; --y) {
            if (!box.MatchesAt(img, x, y)) continue;
            if (continuation && !box.MatchesAt(img, x + 1, y) &&
                !box.MatchesAt(img, x + 1, y + 1) && !box.MatchesAt(img, x + 1, y - 1))
                continue;
            out.Add(cal.ColumnValue(x), cal.RowValue(y));
            if (!all) break;
        }
    return out;
}

// Converts X to whole numbers, which suits pictures without column calibration, where X is the
// column itself.
std::vector<int> Columns(const TDigitizedProfile& p) {
    return {p.X.begin(), p.X.end()};
}

}  // namespace

TEST(ColorBox, ChannelsBetweenStartAndEndInEitherOrder) {
    // The bounds are sorted channel by channel, not colour by colour: red and blue fall from start
    // to end while green rises, giving 100..200, 10..20 and 40..50. Both ends belong to the box.
    const TColorBox box(PixelColor(200, 10, 50), PixelColor(100, 20, 40));
    EXPECT_EQ(box.Lo(0), 100);
    EXPECT_EQ(box.Hi(0), 200);
    EXPECT_EQ(box.Lo(2), 40);
    EXPECT_EQ(box.Hi(2), 50);
    struct Case {
        int r, g, b;
        bool in;
    } cases[] = {{100, 10, 40, true}, {200, 20, 50, true},  {150, 15, 45, true},
                 {99, 15, 45, false}, {150, 21, 45, false}, {150, 15, 39, false}};
    for (const Case& c : cases) EXPECT_EQ(box.Matches(c.r, c.g, c.b), c.in) << c.r << c.g << c.b;
}

TEST(ColorBox, DefaultBlackMatchesOnlyPureBlackAndNothingOutsideThePicture) {
    TGraphWinSettings s;  // both swatches black
    const TColorBox box(s.StartColor, s.EndColor);
    EXPECT_TRUE(box.Matches(kBlack));
    for (TPixelColor c : {PixelColor(1, 0, 0), PixelColor(0, 1, 0), PixelColor(0, 0, 1), kWhite})
        EXPECT_FALSE(box.Matches(c)) << c;
    RgbImage img(3, 3, kBlack);
    EXPECT_TRUE(box.MatchesAt(img, 2, 2));
    // Positions outside the picture are answered with false, which lets a scan ask about
    // neighbours at the border.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}})
        EXPECT_FALSE(box.MatchesAt(img, x, y)) << x << "," << y;
}

TEST(Calibration, ReferencesGiveLinearScales) {
    TGraphWinSettings s;
    s.CBX = true;
    s.ntl = 100, s.lce = 20, s.ntr = 600, s.rce = 70;
    s.CBY = true;
    s.ntv = 10, s.vce = 1000, s.ntn = 210, s.nce = 0;
    TDigitizeCalibration cal(s, 300);
    // The column scale is (70 - 20)/(600 - 100) = 0.1, so column 350 reads 20 + 250·0.1 = 45. For
    // rows the scale is negative, because values grow upwards while row numbers grow downwards:
    // row 110 is 100 rows above the lower reference and reads 500.
    EXPECT_DOUBLE_EQ(cal.ColumnValue(350), 45);
    EXPECT_DOUBLE_EQ(cal.ColumnValue(100), 20);
    EXPECT_DOUBLE_EQ(cal.ColumnValue(0), 10);  // outside the references: extrapolated
    EXPECT_DOUBLE_EQ(cal.RowValue(210), 0);
    EXPECT_DOUBLE_EQ(cal.RowValue(10), 1000);
    EXPECT_DOUBLE_EQ(cal.RowValue(110), 500);
}

TEST(Calibration, EqualReferencesGiveUnitScaleAndUncalibratedAxesUseTheDefaults) {
    TGraphWinSettings s;
    s.CBX = s.CBY = true;
    s.ntl = s.ntr = 40, s.lce = 5, s.rce = 99;
    s.ntv = s.ntn = 7, s.nce = 3, s.vce = -8;
    // Equal references would make the scale a division by zero, so it is 1 instead. The left and
    // lower values then act as offsets: column 42 gives 5 + 2 = 7 and row 10 gives 3 + 3 = 6,
    // while the right and upper values play no part.
    TDigitizeCalibration same(s, 100);
    EXPECT_EQ(same.ScaleX(), 1);
    EXPECT_EQ(same.ScaleY(), 1);
    EXPECT_DOUBLE_EQ(same.ColumnValue(42), 7);
    EXPECT_DOUBLE_EQ(same.RowValue(10), 6);

    s.CBX = s.CBY = false;
    TDigitizeCalibration plain(s, 300);
    EXPECT_EQ(plain.ColumnValue(123), 123);
    // An uncalibrated row reads as a percentage of the height plus 2, counted from the top: 1 -
    // 100/302 is about 66.9 %.
    EXPECT_DOUBLE_EQ(plain.RowValue(100), (1 - 100.0 / 302) * 100);
    EXPECT_DOUBLE_EQ(plain.RowValue(0), 100);
}

TEST(ColumnRange, ByRadioItem) {
    struct Case {
        int rgd, ntl, ntr, first, last;
    } cases[] = {
        {drWholeLine, 10, 20, 0, 99},  {drFromLeft, 10, 20, 10, 99},  {drToRight, 10, 20, 0, 20},
        {drLeftRight, 10, 20, 10, 20}, {drLeftRight, 20, 10, 20, 10},  // reversed: empty
        {-1, 10, 20, 0, 99},                                           // no item selected
    };
    // Both ends are inclusive, so a width of 100 ends at column 99. Reversed references are not
    // swapped here: 20..10 stays as it is and counts as empty.
    for (const Case& c : cases) {
        TColumnRange r = ColumnRange(c.rgd, c.ntl, c.ntr, 100);
        EXPECT_EQ(r.First, c.first) << c.rgd;
        EXPECT_EQ(r.Last, c.last) << c.rgd;
    }
    EXPECT_TRUE(ColumnRange(drLeftRight, 20, 10, 100).Empty());
    EXPECT_EQ(ColumnRange(drWholeLine, 0, 0, 0).Count(), 0);
}

TEST(CurveScan, PicturesUnder51RowsGiveNoPoints) {
    TGraphWinSettings s;
    for (bool continuation : {true, false}) {
        EXPECT_EQ(ScanColumns(RgbImage(20, 50, kBlack), s, true, continuation).Count(), 0u);
        EXPECT_EQ(ScanColumns(RgbImage(20, 0, kBlack), s, true, continuation).Count(), 0u);
        EXPECT_EQ(ScanColumns(RgbImage(0, 100, kBlack), s, true, continuation).Count(), 0u);
        // 51 rows: only row 1 is examined.
        TDigitizedProfile p = ScanColumns(RgbImage(20, 51, kBlack), s, true, continuation);
        // The first row tried is Height - 50, which is 1 for 51 rows and 0, already past the end,
        // for 50. With the continuation test column 19 drops out for want of a right neighbour,
        // leaving 19 of the 20.
        ASSERT_EQ(p.Count(), continuation ? 19u : 20u);
        for (double y : p.Y) EXPECT_DOUBLE_EQ(y, (1 - 1.0 / 53) * 100);
    }
}

TEST(CurveScan, OnePixelLineAtRow100Of300) {
    RgbImage img(200, 300);
    // The continuation test at column 63 has to look at column 64, which belongs to the next
    // block; a gap at such an edge would show as a missing point.
    img.FillRect(10, 100, 149, 100, kBlack);  // crosses the 64-column blocks
    TGraphWinSettings s;
    for (bool all : {false, true}) {
        TDigitizedProfile strip = FollowCurve(img, s, all);
        ASSERT_EQ(strip.Count(), 139u) << all;  // column 149 has no continuation
        EXPECT_EQ(strip.X.front(), 10);
        EXPECT_EQ(strip.X.back(), 148);
        for (double y : strip.Y) EXPECT_DOUBLE_EQ(y, (1 - 100.0 / 302) * 100);
        EXPECT_EQ(ScanPicture(img, s, all).Count(), 140u);
    }
}

TEST(CurveScan, RowsNearTheEdgesAreNeverExamined) {
    const int h = 120;
    RgbImage img(10, h);
    img.FillRect(0, 0, 9, 0, kBlack);           // row 0
    // At a height of 120 the examined rows are 70 down to 1. This fills rows 71 to 119, so
    // together with row 0 it blackens just the excluded ones; the next two fills add the outermost
    // rows that do count.
    img.FillRect(0, h - 49, 9, h - 1, kBlack);  // the lowest 49 rows
    TGraphWinSettings s;
    EXPECT_EQ(ScanPicture(img, s, true).Count(), 0u);
    img.FillRect(0, h - 50, 9, h - 50, kBlack);
    img.FillRect(0, 1, 9, 1, kBlack);
    TDigitizedProfile p = ScanPicture(img, s, true);
    ASSERT_EQ(p.Count(), 20u);
    // Each column bottom up: row H - 50 first, then row 1.
    EXPECT_DOUBLE_EQ(p.Y[0], (1 - 70.0 / 122) * 100);
    EXPECT_DOUBLE_EQ(p.Y[1], (1 - 1.0 / 122) * 100);
}

TEST(CurveScan, ContinuationTakesTheThreeRightNeighbours) {
    // Pixel at (5, 60); its right neighbour at row 60 + dy.
    struct Case {
        int dy;
        bool accepted;
    } cases[] = {{-1, true}, {0, true}, {1, true}, {-2, false}, {2, false}};
    TGraphWinSettings s;
    for (const Case& c : cases) {
        RgbImage img(10, 120);
        img.SetPixel(5, 60, kBlack);
        // The second pixel has nothing in column 7, so it fails the continuation test whatever dy
        // is. A point at column 5 is therefore the only possible strip result.
        img.SetPixel(6, 60 + c.dy, kBlack);
        TDigitizedProfile strip = FollowCurve(img, s, true);
        std::vector<int> expected;
        if (c.accepted) expected.push_back(5);
        EXPECT_EQ(Columns(strip), expected) << c.dy;
        // Without the test both pixels are taken.
        EXPECT_EQ(ScanPicture(img, s, true).Count(), 2u) << c.dy;
    }
}

TEST(CurveScan, AllPointsOffKeepsTheLowestAcceptedPixelOfEachColumn) {
    RgbImage img(3, 200);
    img.FillRect(0, 40, 2, 40, kBlack);
    img.FillRect(0, 90, 2, 90, kBlack);
    img.SetPixel(1, 120, kBlack);  // isolated: rejected by the continuation test
    TGraphWinSettings s;
    TDigitizeCalibration cal(s, 200);
    TDigitizedProfile one = FollowCurve(img, s, false);
    // Column 2 is the last one and has no continuation. In column 1 the scan meets row 120 first,
    // rejects it because column 2 is white there, and goes on up to row 90; a rejected pixel must
    // not end the column. The picture scan has no such test and stops at 120.
    EXPECT_EQ(Columns(one), (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(one.Y[0], cal.RowValue(90));
    EXPECT_DOUBLE_EQ(one.Y[1], cal.RowValue(90));
    TDigitizedProfile pic = ScanPicture(img, s, false);
    EXPECT_DOUBLE_EQ(pic.Y[1], cal.RowValue(120));
    TDigitizedProfile all = FollowCurve(img, s, true);
    EXPECT_EQ(Columns(all), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(all.Y[0], cal.RowValue(90));
    EXPECT_DOUBLE_EQ(all.Y[1], cal.RowValue(40));
}

TEST(CurveScan, ColourRangeSelectsTheCurveOverAGrid) {
    // A red curve crossing black grid lines on white.
    RgbImage img(100, 200);
    for (int x = 0; x < 100; x += 10) img.FillRect(x, 0, x, 199, kBlack);
    img.FillRect(0, 100, 99, 100, kBlack);
    // The curve climbs one row every two columns, so neighbouring columns differ by at most one
    // row and the continuation holds. It is drawn after the grid, so its pixels stay red where
    // they cross black lines.
    for (int x = 0; x < 100; ++x) img.SetPixel(x, 120 - x / 2, PixelColor(230, 30, 20));
    TGraphWinSettings s;
    // The box is red 200..255 with green and blue 0..60. Black grid pixels fail on red and white
    // ones on green and blue.
    s.StartColor = PixelColor(255, 60, 60);
    s.EndColor = PixelColor(200, 0, 0);
    TDigitizedProfile p = FollowCurve(img, s, false);
    ASSERT_EQ(p.Count(), 99u);
    TDigitizeCalibration cal(s, 200);
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_DOUBLE_EQ(p.Y[i], cal.RowValue(120 - static_cast<int>(i) / 2)) << i;
}

TEST(CurveScan, RangesAndCalibrationApply) {
    RgbImage img(50, 100);
    img.FillRect(0, 30, 49, 30, kBlack);
    TGraphWinSettings s;
    s.rgd = drLeftRight;
    s.ntl = 20, s.ntr = 24;
    s.CBX = true, s.lce = 2, s.rce = 2.4;
    s.CBY = true, s.ntv = 10, s.vce = 100, s.ntn = 40, s.nce = 10;
    TDigitizedProfile p = FollowCurve(img, s, false);
    // A column is worth (2.4 - 2)/(24 - 20) = 0.1. Row 30 lies 10 rows above the lower reference
    // at 3 units a row, so it reads 10 + 30 = 40.
    EXPECT_TRUE(VectorsNear(p.X, {2.0, 2.1, 2.2, 2.3, 2.4}, 1e-12));
    for (double y : p.Y) EXPECT_DOUBLE_EQ(y, 40);
    // A range reaching past the picture: the columns outside give nothing.
    s.rgd = drToRight, s.ntr = 10000;
    // Columns 0 to 48 give points; 49 has no right neighbour, and those up to 10000 lie outside
    // the picture.
    EXPECT_EQ(FollowCurve(img, s, false).Count(), 49u);
    s.rgd = drFromLeft, s.ntl = 60;
    EXPECT_EQ(ScanPicture(img, s, false).Count(), 0u);
}

TEST(CurveScan, AgreesWithThePixelByPixelRules) {
    // The seed is fixed, so a failure can be repeated. The distribution may produce other pictures
    // with another standard library, but both scans read the same one, so the comparison does not
    // depend on it.
    std::mt19937 rng(7);
    size_t points = 0;
    // The scan works in blocks of columns, narrower for taller pictures (16 columns at the
    // height 33000): the sizes put block edges inside the pictures.
    const int sizes[][2] = {{1, 51}, {63, 80}, {200, 150}, {1030, 60}, {40, 33000}};
    for (auto [w, h] : sizes) {
        RgbImage img(w, h);
        std::uniform_int_distribution<int> level(0, 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (h > 1000 && y > 300 && y < h - 300) continue;  // tall: white middle
                // The four levels give 0, 60, 120 and 180. The colours for 60 and 120 are exactly
                // the two ends of the box set below, so about half the pixels match, and both
                // limits are tested as inclusive.
                int v = level(rng) * 60;
                img.SetPixel(x, y, PixelColor(v, v / 2, 255 - v));
            }
        TGraphWinSettings s;
        s.StartColor = PixelColor(60, 30, 195);
        s.EndColor = PixelColor(120, 60, 135);
        s.CBX = true, s.ntl = 3, s.lce = 1, s.ntr = 40, s.rce = -4;
        for (int rgd : {drWholeLine, drFromLeft, drToRight, drLeftRight}) {
            s.rgd = rgd;
            // Replaces the reference columns set above, so the calibration changes with the
            // picture's width as well. At width 1 the right reference is -1, which makes the
            // ranges ending there empty.
            s.ntl = w / 4, s.ntr = w - 2;
            for (bool all : {false, true})
                for (bool cont : {false, true}) {
                    TDigitizedProfile got = ScanColumns(img, s, all, cont);
                    TDigitizedProfile want = ReferenceScan(img, s, all, cont);
                    points += want.Count();
                    // Compared exactly and not within a tolerance: the blocked scan has to return
                    // the same points in the same order with identical values.
                    EXPECT_EQ(got.X, want.X) << w << "x" << h << " " << rgd << all << cont;
                    EXPECT_EQ(got.Y, want.Y) << w << "x" << h << " " << rgd << all << cont;
                }
        }
    }
    // Two empty results would also agree, so the total guards against pictures in which nothing
    // matches.
    EXPECT_GT(points, 10000u);  // the pictures exercise the rules
}

TEST(RgbImageFromPixels, RowsWithPaddingAndAlphaOnWhite) {
    // Two rows of two RGB pixels, each row padded to 8 bytes.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 8, 9, 10, 11, 12, 99, 99};
    // The fourth argument is the distance between row starts in bytes. Row 1 therefore begins at
    // byte 8 with 7, 8, 9, and the two 99s after each row must not be read as pixels.
    const rp::RgbImage a = rp::RgbImageFromPixels(rgb, 2, 2, 8, false);
    EXPECT_EQ(a.Pixel(1, 0), rp::PixelColor(4, 5, 6));
    EXPECT_EQ(a.Pixel(0, 1), rp::PixelColor(7, 8, 9));
    // Straight alpha laid on white: transparent reads white, opaque keeps its colour, half
    // transparent black is mid grey (rounded).
    const uint8_t rgba[] = {0, 0, 0, 0, 10, 20, 30, 255, 0, 0, 0, 128};
    const rp::RgbImage b = rp::RgbImageFromPixels(rgba, 3, 1, 12, true);
    EXPECT_EQ(b.Pixel(0, 0), rp::kWhite);
    EXPECT_EQ(b.Pixel(1, 0), rp::PixelColor(10, 20, 30));
    // Black at alpha 128 leaves 255 - 128 = 127 of the white background in each channel.
    EXPECT_EQ(b.Pixel(2, 0), rp::PixelColor(127, 127, 127));
    // Three RGB pixels need 9 bytes, more than the 8 given per row. A negative width is refused as
    // well, while a null pointer is accepted when the size is zero and gives an empty picture.
    EXPECT_THROW(rp::RgbImageFromPixels(rgb, 3, 2, 8, false), rp::Error);  // rows too short
    EXPECT_THROW(rp::RgbImageFromPixels(rgb, -1, 2, 8, false), rp::Error);
    EXPECT_TRUE(rp::RgbImageFromPixels(nullptr, 0, 0, 0, true).Empty());
}
