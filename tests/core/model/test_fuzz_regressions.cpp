// Faults the fuzz harnesses and the sanitizer build found in the model classes.
#include <gtest/gtest.h>

#include <vector>

#include "core/model/UKV_GetXY.h"

using namespace rp;

namespace {

// A component that records the destruction notices it gets.
class Watcher : public TKV_GetXYBuffer {
  public:
    std::vector<TKV_GetXY_Main*> Told;

  protected:
    void Notification(TKV_GetXY_Main* destroyed) override { Told.push_back(destroyed); }
};

}  // namespace

// A destruction link that was removed is gone on both sides: neither component is told of the
// other's end, and neither keeps a pointer to it (an estimator whose source changed once
// called its first source, long destroyed, when it was freed itself).
TEST(FuzzRegressions, RemovedDestructionLinksAreGoneOnBothSides) {
    Watcher array;
    {
        Watcher estimator;
        array.FreeNotification(&estimator);
        array.RemoveFreeNotification(&estimator);
    }
    EXPECT_TRUE(array.Told.empty());

    Watcher kept;
    {
        Watcher first, second;
        first.FreeNotification(&kept);
        second.FreeNotification(&kept);
        first.RemoveFreeNotification(&kept);
    }  // second is told of... nothing; kept only of second
    ASSERT_EQ(kept.Told.size(), 1u);
}
