// Background on the desktop, with frames running: a hidden window stops the world until it is
// back, a lost focus stops nothing, and a countdown that reads the wall clock counts the time away
// once.
#include <gtest/gtest.h>

#include <atomic>

#include "SdlTestSupport.h"
#include "TestFiles.h"
#include "engine/DateTime.h"
#include "engine/World.h"
#include "framework/NimbCountDownLite.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "test_support/TempDir.h"
#include "ui/Text.h"

namespace zavrik {
namespace {

class BackgroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        std::string error;
        sdl = test::OpenWindow(test::SmallWindow(), &error);
        ASSERT_TRUE(sdl) << error;
        world.Provide<IWallClock>(&clock);
        world.platform() = sdl->Services();
        world.camera().screenSize = sdl->ScreenSize();
        sdl->SetPauseCallback([this](bool p) {
            pauses.push_back(p);
            world.SendApplicationPause(p);
        });
        Frame();  // the new window's own events
        pauses.clear();

        GameObject* g = world.CreateObject("countdown");
        g->SetActive(false);
        label = g->AddComponent<Text>();
        countdown = g->AddComponent<NimbCountDownLite>();
        countdown->txtCountDown = Ref<Text>(label);
        countdown->reloadAffterPause = true;
        g->SetActive(true);
        countdown->SetSeconds(99);
        countdown->StartCountDown();
    }
    void TearDown() override { world.UnloadScene(); }
    // One frame of the main loop; returns its dt.
    float Frame() {
        float dt = sdl->BeginFrame(world.input());
        world.Step(dt);
        DrawList list;
        sdl->EndFrame(list);
        return dt;
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(sdl->window());
        SDL_PushEvent(&e);
    }
    // Pushes `what` for this window from SDL's timer thread after `ms`, as the OS would while the
    // main loop waits.
    SDL_TimerID PushWindowEventLater(Uint8 what, Uint32 ms) {
        pending = what;
        return SDL_AddTimer(
            ms,
            [](Uint32, void* self) -> Uint32 {
                auto* t = static_cast<BackgroundTest*>(self);
                t->PushWindowEvent(t->pending);
                return 0;
            },
            this);
    }

    ManualClock clock;
    World world;
    test::Window sdl;
    std::vector<bool> pauses;
    Text* label = nullptr;
    NimbCountDownLite* countdown = nullptr;
    Uint8 pending = 0;
};

TEST_F(BackgroundTest, LosingTheFocusPausesNothingAndCountsNoTimeTwice) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    double start = world.time().time;
    for (int i = 0; i < 10; ++i) Frame();
    double ran = world.time().time - start;
    EXPECT_GT(ran, 0.0) << "the world goes on stepping behind another window";
    clock.Advance(30);  // the wall clock says 30 s went by meanwhile (the frames' own time)
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(pauses.empty());
    EXPECT_NEAR(countdown->GetSeconds(), 99.0 - (world.time().time - start), 1e-3) << "frame time only";
    EXPECT_EQ(label->text, "99");
}

TEST_F(BackgroundTest, AHiddenWindowStopsTheWorldUntilItIsBackAndTheTimeAwayCountsOnce) {
    for (int i = 0; i < 3; ++i) Frame();
    int steps = world.time().frameCount;
    double gameTime = world.time().time;
    float leftBefore = countdown->GetSeconds();

    // Hiding the window (Xvfb delivers these; without a window manager minimising does nothing).
    SDL_HideWindow(sdl->window());
    ASSERT_EQ(pauses, std::vector<bool>{true});
    ASSERT_TRUE(sdl->InBackground());
    // 30 s later by the wall clock, the window comes back (after 300 ms of waiting here).
    clock.Advance(30);
    SDL_TimerID timer = PushWindowEventLater(SDL_WINDOWEVENT_RESTORED, 300);
    Uint32 before = SDL_GetTicks();
    float dt = sdl->BeginFrame(world.input());
    Uint32 waited = SDL_GetTicks() - before;
    SDL_RemoveTimer(timer);
    SDL_ShowWindow(sdl->window());
    EXPECT_GE(waited, 250u) << "BeginFrame waits while in the background";
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(world.time().frameCount, steps) << "no step while away";
    EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f) << "the wait is not game time";
    world.Step(dt);

    EXPECT_NEAR(world.time().time - gameTime, 1.0 / 60.0, 1e-6);
    // Once: 99 s shows 69 after 30 s away (not 39, nor 68 from a frame that carried the wait).
    EXPECT_NEAR(countdown->GetSeconds(), leftBefore - 30.0f - dt, 1e-3);
    EXPECT_EQ(label->text, "69");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(label->text, "69");
}

TEST_F(BackgroundTest, QuittingWhileInTheBackgroundEndsTheWait) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(sdl->InBackground());
    SDL_TimerID timer = SDL_AddTimer(
        100,
        [](Uint32, void*) -> Uint32 {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            return 0;
        },
        nullptr);
    sdl->BeginFrame(world.input());
    SDL_RemoveTimer(timer);
    EXPECT_TRUE(sdl->QuitRequested());
    EXPECT_TRUE(sdl->InBackground());
}

// The platform's own sound device is held while the window is minimised: an effect started just
// before stands still until the window is back.
TEST(BackgroundSound, AMinimisedWindowHoldsTheSoundsUntilItIsBack) {
    ZAVRIK_REQUIRE_DISPLAY();
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // real mixing, no sound card needed
    TempDir dir;
    test::WriteFile(dir.File("sfx_short.wav"), test::WavBytes(0.3, 22050, 1));
    platform::RunOptions o = test::SmallWindow();
    o.audio = true;
    o.soundFolders = {dir.path};
    std::string error;
    test::Window sdl = test::OpenWindow(o, &error);
    ASSERT_TRUE(sdl) << error;
    auto* device = dynamic_cast<SdlAudioDevice*>(&sdl->audio());
    ASSERT_TRUE(device && !device->IsSilent());
    Input input;
    sdl->PumpEvents(input);  // the new window's own events
    auto push = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(sdl->window());
        SDL_PushEvent(&e);
    };
    auto sfx = device->CreateSource();
    sfx->SetClip(device->LoadClip("Sounds/sfx_short"));
    sfx->Play();
    push(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Delay(700);
    EXPECT_TRUE(sfx->IsPlaying()) << "heard while minimised";
    push(SDL_WINDOWEVENT_RESTORED);
    Uint32 start = SDL_GetTicks();
    while (sfx->IsPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(5);
    EXPECT_FALSE(sfx->IsPlaying()) << "it goes on when the window is back";
    sdl->PumpEvents(input);
}

}  // namespace
}  // namespace zavrik
