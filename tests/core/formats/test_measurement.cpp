// The Kα1 and Kα2 wavelengths and the Kα2/Kα1 ratio a profile's file gives, as the Kα2 removal
// takes them.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/model/UKV_GetXY.h"
#include "profile_fixtures.h"
#include "test_formats_support.h"

using namespace rp;

TEST(Measurement, KalphaPairOfTheFileOrOfItsAnode) {
    // The XRDML fixture states both lines: they go with the points, and are the pair.
    fixtures::TScratch dir;
    TKV_GetXYBuffer a;
    LoadByExtension(a, dir.Write("s.xrdml", fixtures::Xrdml().Bytes));
    EXPECT_DOUBLE_EQ(a.FWavelength, 1.540598);
    EXPECT_DOUBLE_EQ(a.FWavelength2, 1.544426);
    struct Case {
        double l1, l2;
        double pair1, pair2;
        bool fromFile;
        const char* anode;
    } cases[] = {
        {1.540598, 1.544426, 1.540598, 1.544426, true, "Cu"},  // the file's own
        {1.5406, 0, 1.54051, 1.54433, false, "Cu"},            // Kα1 alone: its anode's
        {1.5406, 1.5406, 1.54051, 1.54433, false, "Cu"},       // one line twice is no pair
        {1.0, 1.05, 0, 0, false, nullptr},                     // 5 % apart: no Kα pair
    };
    for (const Case& c : cases) {
        const TKalphaPair p = KalphaPairOf(c.l1, c.l2);
        EXPECT_EQ(p.Lalfa1, c.pair1) << c.l1 << " " << c.l2;
        EXPECT_EQ(p.Lalfa2, c.pair2) << c.l1 << " " << c.l2;
        EXPECT_EQ(p.FromFile, c.fromFile);
        EXPECT_EQ(p.Anode ? p.Anode->Name : std::string(), c.anode ? c.anode : "");
    }
}

TEST(Measurement, RatioStatedByAnXrdmlFile) {
    // Only a plain number in (0, 1] is a Kα2/Kα1 ratio: anything else counts as none stated,
    // kept out of the metadata, and the measurement has none (0).
    const struct {
        const char* text;
        double ratio;
    } cases[] = {{"0.4", 0.4}, {" 1 ", 1},  {"0", 0},   {"1.5", 0}, {"-0.5", 0},
                 {"0,4", 0},   {"0.4x", 0}, {"nan", 0}, {"inf", 0}, {"", 0}};
    fixtures::TScratch dir;
    for (const auto& c : cases) {
        const std::string bytes =
            fixtures::Replaced(fixtures::Xrdml().Bytes, "<ratioKAlpha2KAlpha1>0.5<",
                               std::string("<ratioKAlpha2KAlpha1>") + c.text + "<");
        const std::string path = dir.Write("r.xrdml", bytes);
        TKV_GetXYBuffer a;
        LoadByExtension(a, path);
        EXPECT_DOUBLE_EQ(a.FRatio, c.ratio) << c.text;
        const TLoadedProfile p = LoadProfileFile(path);
        EXPECT_EQ(MetaValue(p.Meta, "ratioKAlpha2KAlpha1").empty(), c.ratio == 0) << c.text;
    }
    // Metadata of another kind are held to the same range.
    EXPECT_EQ(MeasurementOf({{"ratioKAlpha2KAlpha1", "1.5"}}, 0).Ratio, 0);
    EXPECT_EQ(MeasurementOf({{"ratioKAlpha2KAlpha1", "0.45"}}, 0).Ratio, 0.45);
    // A Bruker RAW states it in its hardware segment.
    EXPECT_EQ(MeasurementOf({{"ALPHA_RATIO", "0.5"}}, 0).Ratio, 0.5);
    EXPECT_EQ(MeasurementOf({{"ALPHA_RATIO", "-0.5"}}, 0).Ratio, 0);
}
