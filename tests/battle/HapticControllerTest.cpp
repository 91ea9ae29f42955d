/*
 * Checks that haptic pulses follow the player's setting, the device's support and a timed series.
 * HapticWorld joins a world, a preference file and a recording device, then fetches the world's
 * HapticController; the tests call the controller, step the world and count the recorded pulses.
 * The recorder lives outside HapticWorld, so its count runs on when a second world opens the same
 * file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingHaptics.h"
#include "battle/HapticController.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

// A world on a preference file, with the recording haptics as its platform's.
struct HapticWorld {
    World world;
    PreferenceStore prefs;
    HapticController* haptic = nullptr;
    HapticWorld(const std::string& prefsPath, RecordingHaptics& haptics) : prefs(prefsPath) {
        // Preferences and device must be in place before Instance(): the stored setting is
        // expected in isHapticOn as soon as the constructor ends.
        world.Provide(&prefs);
        world.platform().haptics = &haptics;
        haptic = HapticController::Instance();
    }
    // Members are destroyed in reverse order, prefs before world, so the world has to let go of
    // the store while it still exists.
    ~HapticWorld() { world.Withdraw(&prefs); }
};

TEST(HapticController, PulsesAsTheSettingSaysAndTheSettingOutlivesTheSession) {
    TempDir dir;
    std::string path = dir.path + "/prefs.db";
    RecordingHaptics rec;
    {
        HapticWorld w(path, rec);
        EXPECT_TRUE(w.haptic->isHapticOn) << "on by default";
        EXPECT_EQ(HapticController::Instance(), w.haptic) << "one per world";
        w.haptic->VibrateOne();
        w.haptic->VibrateOneHard();
        ASSERT_EQ(rec.pulses.size(), 2u);
        EXPECT_FLOAT_EQ(rec.pulses[0].amplitude, 0.08f);
        EXPECT_FLOAT_EQ(rec.pulses[0].frequency, 0);
        EXPECT_FLOAT_EQ(rec.pulses[0].duration, 0.03f);
        EXPECT_FLOAT_EQ(rec.pulses[1].amplitude, 0.15f);

        // The recorder stores a pulse even when unsupported, so an unchanged count shows that the
        // controller asked IsSupported first.
        rec.supported = false;
        w.haptic->VibrateOne();
        EXPECT_EQ(rec.pulses.size(), 2u) << "a device without haptics plays nothing";
        rec.supported = true;

        w.haptic->SetOnOff(false);
        // The fallback -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(w.prefs.GetInt("HAPTIC_ON", -1), 0);
        w.haptic->VibrateOne();
        EXPECT_EQ(rec.pulses.size(), 2u);
    }
    {
        HapticWorld w(path, rec);
        EXPECT_FALSE(w.haptic->isHapticOn) << "read back from the file";
        w.haptic->VibrateOne();
        w.haptic->StartVibrate(1, 0, 0.1f);
        // One second, long enough for the whole series had it been allowed to play.
        for (int i = 0; i < 60; ++i) w.world.Step(1.0f / 60);
        EXPECT_EQ(rec.pulses.size(), 2u);
        EXPECT_FALSE(w.haptic->IsVibrating());
        w.haptic->SetOnOff(true);
        EXPECT_EQ(w.prefs.GetInt("HAPTIC_ON", -1), 1);
    }
}

TEST(HapticController, ASeriesPulsesEveryTurnUntilItsTimeIsUsedAndStopsOnRequest) {
    TempDir dir;
    RecordingHaptics rec;
    HapticWorld w(dir.path + "/prefs.db", rec);
    // First after 0.2 s, then every 0.25 s while time is left: 0.2, 0.45, 0.7, 0.95.
    w.haptic->StartVibrate(1, 0.2f, 0.25f);
    // 11 frames are 0.183 s, just short of the first pulse.
    for (int i = 0; i < 11; ++i) w.world.Step(1.0f / 60);
    EXPECT_TRUE(rec.pulses.empty());
    for (int i = 0; i < 120; ++i) w.world.Step(1.0f / 60);
    // A fifth pulse would fall at 1.2 s, after the series' one second is used up.
    EXPECT_EQ(rec.pulses.size(), 4u);
    EXPECT_FALSE(w.haptic->IsVibrating());

    rec.pulses.clear();
    w.haptic->StartVibrate(5, 0, 0.5f);
    // 40 frames are 0.67 s: pulses at 0 and 0.5 s, with more than four seconds of the series left
    // to stop.
    for (int i = 0; i < 40; ++i) w.world.Step(1.0f / 60);
    size_t played = rec.pulses.size();
    EXPECT_EQ(played, 2u);
    w.haptic->StopVibrate();
    for (int i = 0; i < 120; ++i) w.world.Step(1.0f / 60);
    EXPECT_EQ(rec.pulses.size(), played);
}

}  // namespace
}  // namespace zavrik
