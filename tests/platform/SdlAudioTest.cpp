/*
 * Plays generated WAV files through the SDL audio device in real time, mostly on SDL's dummy
 * driver. Short clips are effects that sound side by side on channels; clips over a length limit
 * share a single stream, which the latest source to play takes over. As the mixing runs on a real
 * clock, the tests wait or poll and allow wide margins. Without an output the device falls back to
 * simulated time, stepped by Update.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SdlTestSupport.h"
#include "TestFiles.h"
#include "engine/Log.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlHaptics.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

// Polls `done` for up to `limitMs`; returns the milliseconds it took, or -1.
template <typename F>
int WaitMs(F done, int limitMs) {
    // The unsigned difference stays right even if the tick counter wraps. The condition is tested
    // before the time, so something already done returns about 0, and the 5 ms naps make the
    // result slightly late at worst.
    Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (static_cast<int>(SDL_GetTicks() - start) > limitMs) return -1;
        SDL_Delay(5);
    }
    return static_cast<int>(SDL_GetTicks() - start);
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before the device is created, because SDL picks its driver when audio is
        // opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // real mixing, no sound card needed
        test::WriteFile(dir.File("sfx_short.wav"), test::WavBytes(0.3, 22050, 1));
        test::WriteFile(dir.File("bgm_loop.wav"), test::WavBytes(0.2, 44100, 2));
        test::WriteFile(dir.File("broken.wav"), "RIFF\x10\0\0\0WAVEjunkjunk");
        device = std::make_unique<SdlAudioDevice>(std::vector<std::string>{dir.path});
        ASSERT_FALSE(device->IsSilent());
    }
    void TearDown() override {
        device.reset();
        platform::PinLoadedLibraries();
    }
    TempDir dir;
    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioTest, OneShotPlaysForItsLengthAndThenStops) {
    ClipHandle clip = device->LoadClip("Sounds/sfx_short");
    ASSERT_NE(clip, 0u);
    EXPECT_NEAR(device->ClipLength(clip), 0.3f, 0.01f);  // resampled to the device rate, same length
    EXPECT_EQ(device->LoadClip("Sounds/sfx_short"), clip);

    auto s = device->CreateSource();
    s->SetClip(clip);
    s->SetVolume(0.5f);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    int ms = WaitMs([&] { return !s->IsPlaying(); }, 3000);
    ASSERT_GE(ms, 0) << "never ended";
    // Half the length is enough here: the wait begins after Play, and the mixer works in blocks,
    // so an exact 300 ms can't be expected.
    EXPECT_GE(ms, 150) << "ended long before its 300 ms";
}

TEST_F(SdlAudioTest, LoopingMusicPlaysOnWithItsVolumeChangedEveryFrame) {
    auto music = device->CreateSource();
    music->SetClip(device->LoadClip("Sounds/bgm_loop"));
    music->SetLoop(true);
    music->SetVolume(0);
    music->Play();
    for (int frame = 0; frame < 40; ++frame) {  // a fade-in over ~0.6 s, three times the clip
        music->SetVolume(frame / 40.0f);
        SDL_Delay(15);
    }
    EXPECT_TRUE(music->IsPlaying());
    // The last step sets 39/40 = 0.975, and the source reports that value, not one rounded to
    // coarse mixer steps.
    EXPECT_NEAR(music->GetVolume(), 39 / 40.0f, 1e-6f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SdlAudioTest, LongClipsStreamOneAtATimeBesideTheEffects) {
    test::WriteFile(dir.File("bgm_a.wav"), test::WavBytes(0.6, 44100, 2));
    test::WriteFile(dir.File("bgm_b.wav"), test::WavBytes(0.6, 22050, 1));
    // The old device is closed before the new one opens, so the two never overlap. With the limit
    // at 0.5 s the 0.6 s clips are streamed, while the 0.3 s sfx_short stays an effect.
    device.reset();
    device = std::make_unique<SdlAudioDevice>(std::vector<std::string>{dir.path}, 0.5f);
    ASSERT_FALSE(device->IsSilent());
    ClipHandle a = device->LoadClip("Sounds/bgm_a"), b = device->LoadClip("Sounds/bgm_b");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NEAR(device->ClipLength(a), 0.6f, 0.01f);
    EXPECT_NEAR(device->ClipLength(b), 0.6f, 0.01f);

    auto music = device->CreateSource(), other = device->CreateSource(), sfx = device->CreateSource();
    music->SetClip(a);
    music->SetLoop(true);
    music->SetVolume(0);
    music->Play();
    sfx->SetClip(device->LoadClip("Sounds/sfx_short"));
    sfx->Play();
    // 60 steps of 15 ms make 0.9 s: the 0.6 s music must have looped, and the 0.3 s effect must
    // have ended.
    for (int frame = 0; frame < 60; ++frame) {  // a fade over ~0.9 s, past the clip's end
        music->SetVolume(frame / 60.0f);
        SDL_Delay(15);
    }
    EXPECT_TRUE(music->IsPlaying()) << "a looping stream plays on";
    EXPECT_FALSE(sfx->IsPlaying()) << "the effect played beside it and ended";

    other->SetClip(b);  // a one-shot stream takes the stream over
    other->Play();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    music->SetVolume(1);  // the old owner no longer steers the stream
    music->Stop();        // nor stops it
    EXPECT_TRUE(other->IsPlaying());
    int ms = WaitMs([&] { return !other->IsPlaying(); }, 3000);
    ASSERT_GE(ms, 0) << "the one-shot stream never ended";
    EXPECT_GE(ms, 300);

    // The one-shot has ended, and the source that lost the stream can claim it again with Play.
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    device.reset();  // a playing stream is released with the device
    // The source outlives its device and then simply reports that it isn't playing.
    EXPECT_FALSE(music->IsPlaying());
}

// Paused (the app is away), an effect and a stream stand still past their length, and end once
// the device goes on again.
TEST_F(SdlAudioTest, APausedDeviceHoldsItsSoundsUntilItGoesOn) {
    test::WriteFile(dir.File("bgm_a.wav"), test::WavBytes(0.6, 44100, 2));
    device.reset();
    device = std::make_unique<SdlAudioDevice>(std::vector<std::string>{dir.path}, 0.5f);
    ASSERT_FALSE(device->IsSilent());
    auto sfx = device->CreateSource(), music = device->CreateSource();
    sfx->SetClip(device->LoadClip("Sounds/sfx_short"));
    music->SetClip(device->LoadClip("Sounds/bgm_a"));
    sfx->Play();
    music->Play();
    device->SetPaused(true);
    // Longer than both clips (0.3 s and 0.6 s), so either would have ended had the pause not held
    // it.
    SDL_Delay(900);
    EXPECT_TRUE(sfx->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    device->SetPaused(false);
    int ms = WaitMs([&] { return !sfx->IsPlaying() && !music->IsPlaying(); }, 3000);
    EXPECT_GE(ms, 0) << "they never ended";
}

TEST_F(SdlAudioTest, ChannelsGrowWhenEveryOneIsBusy) {
    ClipHandle clip = device->LoadClip("Sounds/sfx_short");
    std::vector<std::unique_ptr<IAudioSource>> sources;
    // Looping keeps the sources from ending and giving a channel back, so 40 channels are needed
    // at once.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(device->CreateSource());
        sources.back()->SetClip(clip);
        sources.back()->SetLoop(true);
        sources.back()->Play();
    }
    EXPECT_GE(device->ChannelCount(), 40);
    for (auto& s : sources) EXPECT_TRUE(s->IsPlaying());
    // A stopped source's channel is reused without disturbing the others.
    sources[3]->Stop();
    auto extra = device->CreateSource();
    extra->SetClip(clip);
    extra->Play();
    EXPECT_TRUE(extra->IsPlaying());
    EXPECT_FALSE(sources[3]->IsPlaying());
    EXPECT_TRUE(sources[4]->IsPlaying());
}

TEST_F(SdlAudioTest, BadClipsAndDisabledSourcesPlayNothing) {
    log::Capture logs;
    EXPECT_EQ(device->LoadClip("Sounds/none"), 0u);
    EXPECT_EQ(device->LoadClip("Sounds/none"), 0u);
    EXPECT_TRUE(logs.Contains("Sound \"Sounds/none\" has no WAV file"));
    // The first and last positions agree only if the name appears once, although the clip was
    // asked for twice. The name must therefore also occur just once within the message.
    EXPECT_EQ(logs.Text().find("Sounds/none"), logs.Text().rfind("Sounds/none")) << "logged once";
    EXPECT_EQ(device->LoadClip("Sounds/broken"), 0u);
    EXPECT_TRUE(logs.Contains("broken.wav"));

    auto s = device->CreateSource();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    s->SetClip(device->LoadClip("Sounds/sfx_short"));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    s->SetEnabled(true);
    s->Play();
    s->SetClip(device->LoadClip("Sounds/bgm_loop"));  // a new clip stops the old
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    device.reset();  // sources may outlive the device
    EXPECT_FALSE(s->IsPlaying());
    // With the device gone, Play and Stop must still return without touching it.
    s->Play();
    s->Stop();
}

TEST(SdlAudioFallback, WithoutAnOutputSoundsAreSimulated) {
    TempDir dir;
    test::WriteFile(dir.File("sfx_win.wav"), test::WavBytes(0.5));
    // SDL can't open a driver of this name, which forces the fallback.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    log::Capture logs;
    SdlAudioDevice device({dir.path});
    // The variable belongs to the whole process, so it is put back once the device has been built,
    // for tests that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(device.IsSilent());
    EXPECT_TRUE(logs.Contains("sounds are silent"));
    ClipHandle clip = device.LoadClip("Sounds/sfx_win");
    EXPECT_NEAR(device.ClipLength(clip), 0.5f, 1e-3f);
    auto s = device.CreateSource();
    s->SetClip(clip);
    s->Play();
    // Simulated playback needs no waiting: 0.4 s is within the 0.5 s clip, 0.6 s is past its end.
    device.Update(0.4f);
    EXPECT_TRUE(s->IsPlaying());
    device.Update(0.2f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST(SdlHaptics, WithoutADeviceIsUnsupportedAndHarmless) {
    SdlHaptics haptics;
    // The checks hold only on a machine with no haptic device; elsewhere the test is skipped.
    if (SDL_NumHaptics() > 0) GTEST_SKIP() << "this machine has a haptic device";
    EXPECT_FALSE(haptics.IsSupported());
    haptics.Pulse(0.08f, 0, 0.03f);
    // Not-a-number and negative arguments must be harmless too; the test passes if the calls
    // return.
    haptics.Pulse(std::nanf(""), 0, -1);
}

}  // namespace
}  // namespace zavrik
