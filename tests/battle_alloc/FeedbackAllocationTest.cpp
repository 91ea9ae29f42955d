// The run's feedback in steady frames allocates nothing: floating texts come from their pool and
// write into the memory of their earlier texts, the bar and the camera only change numbers.
#include "test_support/CountingAllocator.h"  // the one file of this suite that includes it

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/RunFeedback.h"
#include "battle/UIHPBar.h"
#include "engine/Render.h"

namespace zavrik {
namespace {

TEST(FeedbackAllocation, TextsTheBarAndTheCameraAllocateNothingOnceWarm) {
    TempDir dir;
    BattleWorld bw(5, dir.path);
    bw.StartRun(3, true);
    GamePlayController& gc = *bw.gc;
    gc.StopAFK();
    gc.bonusTimeNext = 1e9f;
    RunFeedback& feedback = *gc._feedback;
    UIHPBar& bar = *gc.dinoMe()->uiHPBar;
    DrawList list;
    auto frame = [&](int i) {
        Vec3 p = bw.PlayerPos();
        if (i % 6 == 0) {
            feedback.GoldTaken(p, 10 + i % 50);
            feedback.ExpGained(p, 1234567890123.0 + i);  // longer than a string keeps inline
            feedback.PlayerHurt(p, 1, i % 12 == 0);
            bar.UpdateHpBar(3 - (i / 6) % 3);
        }
        bw.Step();
        list.Clear();
        bw.world.BuildDrawList(list);
    };
    // The start tour is over, the pool has grown, the models have looped their animations once.
    for (int i = 0; i < 600; ++i) frame(i);
    const uint64_t before = testing::AllocationCount();
    for (int i = 0; i < 240; ++i) frame(i);
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace zavrik
