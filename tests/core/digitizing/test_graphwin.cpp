// The image window's rules kept in core, the table of digitizing windows, and the transfer
// of a digitized profile into a window's array.
#include <gtest/gtest.h>

#include "core/digitizing/Digitizers.h"
#include "core/digitizing/ImageWindowRules.h"
#include "core/model/UKV_GetXY.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Stands in for a chart with all axis limits at 0 and setters that do nothing; it just counts
// repaints, so a test can check that a bulk change redraws once and not once per point.
class FakeChart : public IChart {
  public:
    int repaints = 0;
    double BottomMin() const override { return 0; }
    double BottomMax() const override { return 0; }
    double LeftMin() const override { return 0; }
    double LeftMax() const override { return 0; }
    void SetBottomMin(double) override {}
    void SetBottomMax(double) override {}
    void SetLeftMin(double) override {}
    void SetLeftMax(double) override {}
    void Repaint() override { ++repaints; }
};

// Counts change notices to show whether a change of several fields or points is reported as a
// single event.
class CountingListener : public ISeriesListener {
  public:
    int changes = 0;
    void SeriesChanged(TKV_Series*) override { ++changes; }
    void SeriesDestroyed(TKV_Series*) override {}
};

}  // namespace

TEST(GraphWin, MouseDownByModifierKeys) {
    RgbImage img(20, 20);
    img.SetPixel(3, 4, PixelColor(10, 20, 30));
    struct Case {
        bool shift, ctrl, alt;
        TPictureClick expected;
    } cases[] = {
        {true, false, false, TPictureClick::StartColor},
        {true, true, true, TPictureClick::StartColor},
        {false, true, false, TPictureClick::EndColor},
        {false, true, true, TPictureClick::EndColor},
        {false, false, true, TPictureClick::Reference},
        {false, false, false, TPictureClick::StartDrag},
    };
    // The rows fix the precedence of the keys: Shift wins over Ctrl, and Ctrl over Alt. Settings
    // are fresh for each case, so both colours start black and the checks also catch a click that
    // writes the wrong one.
    for (const Case& c : cases) {
        TGraphWinSettings s;
        EXPECT_EQ(PictureMouseDown(s, img, 3, 4, c.shift, c.ctrl, c.alt), c.expected);
        EXPECT_EQ(s.StartColor,
                  c.expected == TPictureClick::StartColor ? PixelColor(10, 20, 30) : kBlack);
        EXPECT_EQ(s.EndColor,
                  c.expected == TPictureClick::EndColor ? PixelColor(10, 20, 30) : kBlack);
    }
    TGraphWinSettings s;
    // Column 25 lies outside the 20-pixel picture: there is no colour to take, so the click is
    // refused and the start colour keeps its value.
    EXPECT_EQ(PictureMouseDown(s, img, 25, 4, true, false, false), TPictureClick::None);
    EXPECT_EQ(s.StartColor, kBlack);
}

TEST(GraphWin, AltClickSetsTheChosenReference) {
    RgbImage img(800, 600);
    TGraphWinSettings s;
    const int picks[] = {rpLeft, rpRight, rpTop, rpBottom};
    for (int pick : picks) {
        s.RGM = pick;
        // Adding pick, which runs from 0 to 3, gives each click its own coordinates. A reference
        // that took the wrong axis or the wrong click would then show: the right one must hold
        // column 101, the top one row 502.
        PictureMouseDown(s, img, 100 + pick, 500 + pick, false, false, true);
    }
    EXPECT_EQ(s.ntl, 100);  // columns for left and right
    EXPECT_EQ(s.ntr, 101);
    EXPECT_EQ(s.ntv, 502);  // rows for top and bottom
    EXPECT_EQ(s.ntn, 503);
    s.RGM = rpLeft;
    // Unlike a colour pick, a reference may lie outside the picture. Column 20000 is not refused
    // but limited to the largest allowed position.
    PictureMouseDown(s, img, 20000, 0, false, false, true);
    EXPECT_EQ(s.ntl, kReferencePositionMax);
}

TEST(GraphWin, SpinEditsComposeAndSplitColours) {
    // Red is the lowest byte, then green, then blue, so 0x563412 splits into R 0x12, G 0x34 and B
    // 0x56. Channels out of range are clamped to 0..255 and not wrapped: -5 gives 0 and 300 gives
    // 255.
    EXPECT_EQ(ColorFromSpinEdits(1, 2, 3), 1u + 256u * 2 + 65536u * 3);
    EXPECT_EQ(ColorFromSpinEdits(-5, 300, 255), PixelColor(0, 255, 255));
    TSpinColor c = SpinEditsFromColor(0x563412);
    EXPECT_EQ(c.R, 0x12);
    EXPECT_EQ(c.G, 0x34);
    EXPECT_EQ(c.B, 0x56);
}

TEST(GraphWin, SmallDrawingRules) {
    EXPECT_EQ(CurrentPositionHint(12, 345), "Current: (12, 345)");
    TCornerSize k = RoundRectCorner(50, 40, 10, 11);
    EXPECT_EQ(k.Width, 20);
    EXPECT_EQ(k.Height, 14);
}

TEST(GraphWin, SaveNameGetsTheExtensionOfTheSelectedType) {
    const std::string filter = "Текст (*.txt)|*.txt|Таблица (*.tf1)|*.tf1|DA3|*.da3|Все|*.*";
    struct Case {
        const char* name;
        int index;
        const char* expected;
    } cases[] = {
        {"/data/run1", 2, "/data/run1.tf1"},
        {"/data/run1", 3, "/data/run1.da3"},
        {"/data/run1.dat", 2, "/data/run1.dat"},
        {"/data/v1.5/run", 1, "/data/v1.5/run.txt"},
        {"run1", 4, "run1"},      // "*.*" names no extension
        {"run1", 9, "run1"},      // no such type
        {"run1", 0, "run1.txt"},  // as the first type
    };
    // The index counts filter types from 1. An extension already typed is kept even if it differs
    // from the type, and a dot in a folder name, as in "v1.5", does not count as one.
    for (const Case& c : cases)
        EXPECT_EQ(AddFilterExtension(c.name, filter, c.index), c.expected) << c.name << c.index;
}

TEST(GraphWin, TextsAndCommands) {
    EXPECT_EQ(graphwin::RangeItems().size(), 4u);
    // The item texts are indexed by the same constants the settings hold, so the order of the list
    // and the values of the constants must change together.
    EXPECT_EQ(graphwin::RangeItems()[drLeftRight], "[Лево, Право]");
    EXPECT_EQ(graphwin::AltPickItems()[rpBottom], "Низ");
    const TGraphWinCommand* save = FindGraphWinCommand("ASaveGraph");
    // Stops the test here if the command is missing, since the next lines dereference the pointer.
    ASSERT_NE(save, nullptr);
    EXPECT_STREQ(save->Caption, "Сохранить");
    EXPECT_STREQ(save->Hint, "Сохранить график");
    EXPECT_EQ(FindGraphWinCommand("nothing"), nullptr);
}

TEST(Digitizers, TableOfWindows) {
    ASSERT_EQ(Digitizers().size(), 3u);
    const TDigitizerInfo& strip = DigitizerInfo(TDigitizeMethod::Strip);
    EXPECT_STREQ(strip.Caption, "Оцифровка дифрактограмм");
    EXPECT_TRUE(strip.HasAllPoints);
    const TDigitizerInfo* picture = FindDigitizer("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->ClassName, "TFScanPicture");
    EXPECT_STREQ(DigitizerInfo(TDigitizeMethod::Plate).Caption, "Оцифровка ");
    EXPECT_FALSE(DigitizerInfo(TDigitizeMethod::Plate).HasAllPoints);
    EXPECT_EQ(FindDigitizer("scan"), nullptr);

    TKV_Series series;
    CountingListener l;
    series.AddListener(&l);
    ApplySeriesLook(series, *picture);
    EXPECT_EQ(series.Color, 0xC0C0C0u);
    EXPECT_EQ(series.Style, SeriesStyle::Points);
    EXPECT_EQ(series.PointSize, 1);
    // Colour, style and point size are three changes, but listeners hear of them once.
    EXPECT_EQ(l.changes, 1);
    // The listener was declared after the series and is destroyed first, so it has to be detached
    // while it still exists.
    series.RemoveListener(&l);
}

TEST(Digitizers, DispatchRunsTheWindowsAlgorithm) {
    RgbImage img(10, 100);
    img.SetPixel(4, 20, kBlack);  // an isolated pixel: only the picture scan takes it
    TGraphWinSettings s;
    s.ntl = 0, s.ntr = 9, s.ntv = 0, s.ntn = 99;
    // The strip scan wants a matching pixel in the next column and finds none, so it returns
    // nothing. The plate gives a value for all ten columns; column 4 has one black row out of 100,
    // hence a mean of 1.
    EXPECT_EQ(Digitize(TDigitizeMethod::Strip, img, s, true).Count(), 0u);
    EXPECT_EQ(Digitize(TDigitizeMethod::Picture, img, s, true).Count(), 1u);
    TDigitizedProfile plate = Digitize(TDigitizeMethod::Plate, img, s, true);
    ASSERT_EQ(plate.Count(), 10u);
    EXPECT_NEAR(plate.Y[4], 1.0, 1e-12);
}

TEST(StoreProfile, ReplacesThePointsAsSortedInsertionWouldWithOneNotice) {
    // Abscissas falling from column to column (right value below left value), two points
    // per column: the store keeps them ascending and each column's points in found order.
    TDigitizedProfile p;
    for (int col = 0; col < 5; ++col) {
        p.Add(10.0 - col, col * 10 + 1);
        p.Add(10.0 - col, col * 10 + 2);
    }
    // A late point with an abscissa already present: at 8 the stored order must be 21, 22, 99,
    // with the new point after its equals.
    p.Add(8, 99);
    TKV_GetXYBuffer expected;
    for (size_t i = 0; i < p.Count(); ++i) expected.AddXY(p.X[i], p.Y[i]);

    TKV_Series series;
    FakeChart chart;
    series.SetParentChart(&chart);
    TKV_GetXYforSeries arr;
    arr.SetSeries(&series);
    arr.AddXY(100, 100);  // old points go
    // Attached after the old point was added, so the single notice counted below belongs to
    // StoreProfile.
    CountingListener l;
    series.AddListener(&l);
    StoreProfile(p, arr);
    EXPECT_EQ(arr.XVector(), expected.XVector());
    EXPECT_EQ(arr.YVector(), expected.YVector());
    EXPECT_TRUE(series.IsAscending());
    EXPECT_EQ(l.changes, 1);
    EXPECT_EQ(chart.repaints, 1);
    series.RemoveListener(&l);

    // An empty profile still replaces the contents: the array is cleared, not left alone.
    StoreProfile(TDigitizedProfile{}, arr);
    EXPECT_EQ(arr.Count(), 0);
}
