// The Kα1 and Kα2 wavelengths a profile's file gives, as the Kα2 removal takes them.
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
