// What the data windows compute over their dataset: the 2θ column, the values of a new
// record, the chart's points from the fields X and Y, and the cursor read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/common/Error.h"
#include "core/files/DataWindowRules.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/max2data.h"
#include "core/model/UKV_GetXY.h"
#include "test_binary_support.h"

using namespace rp;

namespace {

// A .da3 file whose records hold the given positions (degrees) and intensities.
std::string MakeDa3(const binsupport::ScratchDir& dir, const std::string& name,
                    const std::vector<double>& x, const std::vector<double>& y) {
    TKV_GetXYBuffer a("p");
    for (size_t i = 0; i < x.size(); ++i) a.AddXY(x[i], y[i]);
    std::string path = dir.File(name);
    SaveToDA3(a, path);
    return path;
}

}  // namespace

TEST(DataWindowRules, Wave2TextAndEntry) {
    struct Case {
        long long wave;
        char sep;
        const char* text;
    };
    for (const Case& c :
         {Case{25000, ',', "25,000"}, Case{25500, '.', "25.500"}, Case{100, ',', "0,100"},
          Case{-1250, ',', "-1,250"}, Case{123456789, ',', "123456,790"}})
        EXPECT_EQ(Wave2Text(TVariant(c.wave), c.sep), c.text) << c.wave;
    // A new row has no WAVE yet.
    EXPECT_EQ(Wave2Text(TVariant::NullValue(), ','), "");
    EXPECT_EQ(Wave2Text(TVariant(), ','), "");

    EXPECT_EQ(WaveOfText("25,5", ','), 25500);
    EXPECT_EQ(WaveOfText("25.5", ','), 25500);   // the point is accepted as well
    EXPECT_EQ(WaveOfText(" 0,0125 ", ','), 12);  // 12.5 rounds to even
    EXPECT_EQ(WaveOfText("0,0135", ','), 14);
    EXPECT_THROW(WaveOfText("abc", ','), ConvertError);
    EXPECT_THROW(WaveOfText("", ','), ConvertError);
    // Beyond what a 32-bit WAVE can hold: refused, not wrapped around.
    EXPECT_THROW(WaveOfText("3000000", ','), ConvertError);
}

TEST(DataWindowRules, NewRecordWave) {
    EXPECT_EQ(NewRecordWave(0.1, 0.0), 100);
    EXPECT_EQ(NewRecordWave(0.1, 0.1), 200);
    EXPECT_EQ(NewRecordWave(0.02, 25.0), 25020);
    EXPECT_EQ(NewRecordWave(0.0005, 0.0), 0);  // 0.5 to even
    EXPECT_EQ(NewRecordWave(0.0015, 0.0), 2);  // 1.5 to even
    EXPECT_EQ(NewRecordWave(-0.1, 0.05), -50);
    EXPECT_THROW(NewRecordWave(std::numeric_limits<double>::quiet_NaN(), 0.0), ConvertError);
}

TEST(DataWindowRules, InsertDefaultsOnANewFile) {
    binsupport::ScratchDir dir;
    TKV_DDataSet ds;
    ds.FileName = dir.File("new.da3");
    ds.Open();
    EXPECT_EQ(CurrentRecordX(ds), 0.0);

    // Defaults as the window starts: INTENS 1, WAVE 0.1 degree on, MULT 1000.
    TInsertDefaults d;
    ds.Append();
    ApplyInsertDefaults(ds, d, CurrentRecordX(ds), ',');
    ds.Post();
    EXPECT_EQ(ds.FieldByName("WAVE").AsInteger(), 100);
    EXPECT_EQ(ds.FieldByName("INTENS").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("MULT").AsInteger(), 1000);
    EXPECT_DOUBLE_EQ(CurrentRecordX(ds), 0.1);

    double lastX = CurrentRecordX(ds);
    ds.Insert();
    ApplyInsertDefaults(ds, d, lastX, ',');
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("WAVE").AsInteger(), 200);

    // Unchecked defaults leave their fields alone; a bad text stops after the fields set
    // before it (INTENS is set first, then WAVE, then MULT).
    TInsertDefaults bad;
    bad.Intens = "7";
    bad.DX = "x";
    ds.Insert();
    EXPECT_THROW(ApplyInsertDefaults(ds, bad, 0.2, ','), ConvertError);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName("INTENS").AsInteger(), 7);
    EXPECT_TRUE(ds.FieldByName("WAVE").IsNull());
    EXPECT_TRUE(ds.FieldByName("MULT").IsNull());
    ds.Cancel();

    TInsertDefaults none;
    none.AutoX = none.Intensity = none.Multiplier = false;
    none.Mult = "not used";
    ds.Insert();
    ApplyInsertDefaults(ds, none, 0.2, ',');
    EXPECT_TRUE(ds.FieldByName("INTENS").IsNull());
    EXPECT_TRUE(ds.FieldByName("WAVE").IsNull());
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataWindowRules, FillSeriesFromDataSet) {
    binsupport::ScratchDir dir;
    const std::string path = MakeDa3(dir, "p.da3", {20.0, 20.5, 21.0}, {10, 40, 20});
    TKV_DDataSet ds;
    TKV_Series s;
    s.AddXY(1, 1);
    FillSeriesFromDataSet(ds, "X", "Y", s);  // closed: nothing to show
    EXPECT_EQ(s.Count(), 0);

    ds.FileName = path;
    ds.Open();
    FillSeriesFromDataSet(ds, "X", "Y", s);
    ASSERT_EQ(s.Count(), 3);
    EXPECT_DOUBLE_EQ(s.X(1), 20.5);
    EXPECT_DOUBLE_EQ(s.Y(1), 40.0);

    // A record moved before the others: the series stays ascending, equal X keep row order.
    ds.Last();
    ds.Edit();
    ds.FieldByName("WAVE").SetAsInteger(20000);
    ds.FieldByName("INTENS").SetAsInteger(77);
    ds.Post();
    FillSeriesFromDataSet(ds, "X", "Y", s);
    ASSERT_EQ(s.Count(), 3);
    EXPECT_TRUE(s.IsAscending());
    EXPECT_DOUBLE_EQ(s.X(0), 20.0);
    EXPECT_DOUBLE_EQ(s.Y(0), 10.0);
    EXPECT_DOUBLE_EQ(s.X(1), 20.0);
    EXPECT_NEAR(s.Y(1), 0.077 * ds.FieldByName("MULT").AsInteger(), 1e-9);
    EXPECT_DOUBLE_EQ(s.X(2), 20.5);

    // The new row of an insert has no X and Y yet: not a point.
    ds.Insert();
    FillSeriesFromDataSet(ds, "X", "Y", s);
    EXPECT_EQ(s.Count(), 3);
    ds.Cancel();

    // A field the dataset lacks empties the series.
    FillSeriesFromDataSet(ds, "X", "NOSUCH", s);
    EXPECT_EQ(s.Count(), 0);
}

TEST(DataWindowRules, ReadOut) {
    TKV_Series s;
    EXPECT_EQ(DataChartReadOut(&s, 10, true, ','), "|  N=-1  X=0,0000     Y=0,0000");
    EXPECT_EQ(DataChartReadOut(nullptr, 10, true, ','), "|  N=-1  X=0,0000     Y=0,0000");
    s.AddXY(20.0, 1530.25);
    s.AddXY(20.5, 1200.0);
    s.AddXY(21.0, 980.5);
    EXPECT_EQ(DataChartReadOut(&s, 20.6, true, ','), "|  N=1  X=20,5000     Y=1200,0000");
    EXPECT_EQ(DataChartReadOut(&s, 20.6, true, '.'), "|  N=1  X=20.5000     Y=1200.0000");
    // Equally near: the lower index.
    EXPECT_EQ(DataChartReadOut(&s, 20.25, true, ','), "|  N=0  X=20,0000     Y=1530,2500");
    // Outside the plotting rectangle, or 100 units and more away: no point.
    EXPECT_EQ(DataChartReadOut(&s, 20.5, false, ','), "|  N=-1  X=0,0000     Y=0,0000");
    EXPECT_EQ(DataChartReadOut(&s, 121.0, true, ','), "|  N=-1  X=0,0000     Y=0,0000");
    EXPECT_EQ(DataChartReadOut(&s, 120.99, true, ','), "|  N=2  X=21,0000     Y=980,5000");
    // X keeps at most 6 significant digits, Y at most 10.
    TKV_Series t;
    t.AddXY(123.456789, 123456.123456);
    EXPECT_EQ(DataChartReadOut(&t, 123.4, true, ','), "|  N=0  X=123,4570     Y=123456,1235");
}
