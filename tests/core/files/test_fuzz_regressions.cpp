// Inputs the fuzz harnesses found faults with (tests/data/fuzz/<harness>/), read again by the
// readers they broke.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/files/TextFormats.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

const std::string kFuzz = std::string(RPROFILE_TEST_DATA) + "/fuzz/";

}  // namespace

// Appending a .drn file to an array whose points lie amid the file's positions: the start,
// step and exposure apply to the file's own points, and the point already there is kept as
// it was (the scaling once took the array's last points by index, which after the sorted
// insertion were partly the old ones).
TEST(FuzzRegressions, DrnAppendedAmidExistingPoints) {
    TKV_GetXYBuffer a;
    a.AddXY(3, 7);
    a.AddXY(-1, 5);
    LoadFromDRN(a, kFuzz + "fuzz_text_drn/append-amid-points.drn", true);
    ASSERT_EQ(a.Count(), 6);
    EXPECT_EQ(a.GetX(0), -1);
    EXPECT_EQ(a.GetY(0), 5);
    EXPECT_EQ(a.GetX(1), 3);  // before the file's positions 12.5 ... 12.56
    EXPECT_EQ(a.GetY(1), 7);
    const std::vector<double> counts = {100, 250, 400, 150};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(NearRel(a.GetX(k + 2), 12.5 + k * 2.0 / 100, 1e-12)) << k;
        EXPECT_TRUE(NearRel(a.GetY(k + 2), counts[k] / 10.0, 1e-12)) << k;
    }
}
