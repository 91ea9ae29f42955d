/*
 * Runs the vibration component in a small world and checks the game times at which it pulses. The
 * fixture plugs in a haptics device that notes the world's clock at each pulse, then steps the
 * world by hand, so the tests depend on simulated time and not on real waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbVibrationManager.h"

using namespace zavrik;

namespace {

// Haptics that keep the game time of every pulse.
struct TimedHaptics : IHaptics {
    World* world = nullptr;
    std::vector<double> at;
    bool IsSupported() const override { return true; }
    void Pulse(float, float, float) override { at.push_back(world->time().time); }
};

struct VibrationTest : ::testing::Test {
    World world;
    TimedHaptics haptics;
    NimbVibrationManager* vib = nullptr;
    VibrationTest() {
        haptics.world = &world;
        world.platform().haptics = &haptics;
        vib = world.CreateObject("Vibration")->AddComponent<NimbVibrationManager>();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.01) world.Step(0.01f);
    }
};

}  // namespace

TEST_F(VibrationTest, APatternPulsesAfterItsFirstDelayThenEveryPauseUntilItsTimeIsUsedUp) {
    // The duration counts from the end of the first delay. In the first row it runs from 0.5 to
    // 1.5, so the pulses fall at 0.5, 0.75, 1.0 and 1.25, and one at 1.5 would come too late.
    struct Case {
        float duration, delayFirst, delayTurn;
        std::vector<double> want;  // pulse times after the start
    } cases[] = {
        {1.0f, 0.5f, 0.25f, {0.5, 0.75, 1.0, 1.25}},
        {0.3f, 0.0f, 0.25f, {0.0, 0.25}},
        {2.0f, 0.2f, 0.0f, {0.2}},  // no pause: one pulse, not an endless series
        {0.0f, 0.1f, 0.1f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        haptics.at.clear();
        const double start = world.time().time;
        vib->StartVibrate(c.duration, c.delayFirst, c.delayTurn);
        Run(3);
        EXPECT_FALSE(vib->IsVibrating());
        ASSERT_EQ(haptics.at.size(), c.want.size());
        // The tolerance is three steps of 0.01 s, since a pulse can only fall on a step.
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(haptics.at[i] - start, c.want[i], 0.03) << i;
    }
}

TEST_F(VibrationTest, ANewPatternReplacesTheRunningOneAndStopEndsIt) {
    vib->StartVibrate(10, 0, 0.5f);
    Run(0.6);
    vib->StartVibrate(0.2f, 1, 0.5f);
    Run(3);
    // The first pattern pulses at 0 and 0.5 before it is replaced at 0.6. The second pulses after
    // 1 s, and its next turn at 1.5 lies beyond its 0.2 s.
    EXPECT_EQ(haptics.at.size(), 3u) << "two of the first, one of the second";
    haptics.at.clear();
    vib->StartVibrate(10, 0, 0.5f);
    Run(0.3);
    vib->StopVibrate();
    Run(2);
    EXPECT_EQ(haptics.at.size(), 1u);
}

TEST_F(VibrationTest, ThePlayersSwitchSilencesEveryVibration) {
    world.Get<PreferenceStore>().SetInt(NimbVibrationManager::kSwitchKey, 0);
    vib->VibrateOne();
    vib->StartVibrate(1, 0, 0.25f);
    Run(2);
    EXPECT_TRUE(haptics.at.empty());
    world.platform().haptics = nullptr;
    world.Get<PreferenceStore>().SetInt(NimbVibrationManager::kSwitchKey, 1);
    vib->VibrateOne();  // no device: nothing, and no fault
}
