/*
 * Opens a real SDL window, pushes made-up SDL events at it and checks what comes out: pause and
 * quit callbacks, pointer events, frame counts, a screenshot and frame times. The fixture first
 * brings the window to a settled state, and the push helpers then feed SDL's queue. Pause and quit
 * take effect during the push itself, while pointer events are read through Frame(). Tests that
 * need other options close the fixture's window before opening their own. Tests outside the
 * fixture change environment variables and put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/Log.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

using T = PointerEvent::Type;

class SdlPlatformTest : public ::testing::Test {
  protected:
    // Leaves the window open, focused and visible. The display check is a macro because GTEST_SKIP
    // returns from the function it is written in; here that also skips the test body.
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        std::string error;
        sdl = test::OpenWindow(test::SmallWindow(), &error);
        ASSERT_TRUE(sdl) << error;
        sdl->SetPauseCallback([this](bool p) { pauses.push_back(p); });
        sdl->SetQuitCallback([this] { ++quits; });
        // Window-manager events of the new window (shown, focus) are not what the tests send.
        sdl->PumpEvents(input);
        // Pumping gathers input and BeginFrame() turns it into a finished frame, so whatever
        // opening the window produced cannot turn up in a test's first Frame().
        input.BeginFrame();
        // Start from a focused, visible window whatever the display did.
        PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        sdl->PumpEvents(input);
        input.BeginFrame();
        ASSERT_FALSE(sdl->IsPaused());
        pauses.clear();
    }

    // Carries the id of the test window, because window events with another id are ignored. The
    // platform reacts inside SDL_PushEvent(), so tests can check the pause state right after the
    // call.
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(sdl->window());
        SDL_PushEvent(&e);
    }
    void PushApp(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. SDL_TOUCH_MOUSEID as `which` marks a mouse event that SDL made from a
    // touch.
    void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(sdl->window());
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(sdl->window());
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
    void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Returns what was pushed since the last call. The order matters: events pumped after
    // BeginFrame() would belong to the next frame. The result refers to data inside `input`, so a
    // caller that keeps it across another Frame() needs a copy.
    const std::vector<PointerEvent>& Frame() {
        sdl->PumpEvents(input);
        input.BeginFrame();
        return input.FrameEvents();
    }

    test::Window sdl;
    Input input;
    std::vector<bool> pauses;
    int quits = 0;
};

TEST_F(SdlPlatformTest, BackgroundEventsPauseAtOnceAndResumeOnce) {
    // Handled in the event filter: the callback has run before anything pumps the queue.
    PushApp(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_TRUE(sdl->IsPaused());
    EXPECT_TRUE(sdl->InBackground());
    PushApp(SDL_APP_DIDENTERBACKGROUND);
    // Three events now say background, from two sources: the application and the window. The pause
    // begins with the first event and ends when neither source holds it any more.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "one pause however many events say so";

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "the app itself is still in the background";
    PushApp(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(sdl->InBackground());

    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(sdl->InBackground());
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));

    // The focus going to another window, and coming back, pause nothing.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(sdl->IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));

    // Another window's events are not ours.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    e.window.windowID = SDL_GetWindowID(sdl->window()) + 100;
    SDL_PushEvent(&e);
    EXPECT_FALSE(sdl->IsPaused());
}

TEST_F(SdlPlatformTest, NothingIsDrawnWhileMinimised) {
    DrawList list;
    sdl->EndFrame(list);
    // The four EndFrame() calls all count as frames, but the two made while minimised draw
    // nothing: 4 frames, 2 drawn. The push itself suspends the renderer, so no pump is needed.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    sdl->EndFrame(list);
    sdl->EndFrame(list);
    EXPECT_TRUE(sdl->renderer().IsSuspended());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    sdl->EndFrame(list);
    EXPECT_EQ(sdl->FrameCount(), 4);
    EXPECT_EQ(sdl->DrawnFrameCount(), 2);
}

TEST_F(SdlPlatformTest, QuitIsRaisedOnce) {
    PushApp(SDL_QUIT);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(sdl->QuitRequested());
    PushApp(SDL_APP_TERMINATING);
    sdl->RequestQuit();
    Frame();
    EXPECT_EQ(quits, 1);
}

TEST_F(SdlPlatformTest, MouseAndFingersBecomeOnePointerStream) {
    Vec2 screen = sdl->ScreenSize();
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 30, 40);
    PushMouse(SDL_MOUSEBUTTONUP, 30, 40);
    // What SDL would report as mouse events for a touch is not taken twice.
    PushMouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);
    auto ev = Frame();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, T::Down);
    EXPECT_EQ(ev[0].position, Vec2(10, 20));
    EXPECT_EQ(ev[1].type, T::Move);
    EXPECT_EQ(ev[2].type, T::Up);
    EXPECT_EQ(ev[2].position, Vec2(30, 40));
    EXPECT_FALSE(input.IsPointerDown());

    // Fingers: positions scaled to the drawable, ids the lowest free from 0.
    PushFinger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 502, 0.1f, 0.1f);
    // Lifting 501 frees id 0, so 503 gets 0 although 502 still holds 1. The motion of 999 matches
    // no finger that is down and adds nothing, which makes six pushes and five events.
    PushFinger(SDL_FINGERUP, 501, 0.5f, 0.3f);
    PushFinger(SDL_FINGERDOWN, 503, 0.9f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 502, 0.2f, 0.2f);
    PushFinger(SDL_FINGERMOTION, 999, 0.2f, 0.2f);  // never went down
    ev = Frame();
    ASSERT_EQ(ev.size(), 5u);
    struct Want {
        T type;
        int id;
        Vec2 pos;
    };
    // With a 200 x 340 drawable the first entry is (100, 85): 0.5 * 200 and 0.25 * 340.
    const Want want[] = {{T::Down, 0, {screen.x * 0.5f, screen.y * 0.25f}},
                         {T::Down, 1, {screen.x * 0.1f, screen.y * 0.1f}},
                         {T::Up, 0, {screen.x * 0.5f, screen.y * 0.3f}},
                         {T::Down, 0, {screen.x * 0.9f, screen.y * 0.9f}},
                         {T::Move, 1, {screen.x * 0.2f, screen.y * 0.2f}}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ev[i].type, want[i].type) << i;
        EXPECT_EQ(ev[i].id, want[i].id) << i;
        EXPECT_NEAR(ev[i].position.x, want[i].pos.x, 0.01f) << i;
        EXPECT_NEAR(ev[i].position.y, want[i].pos.y, 0.01f) << i;
    }

    // Losing the focus (like a pause) cancels the fingers still down; they are forgotten.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ev = Frame();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, T::Cancel);
    EXPECT_EQ(ev[1].type, T::Cancel);
    EXPECT_FALSE(input.IsPointerDown());
    PushFinger(SDL_FINGERUP, 502, 0.2f, 0.2f);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlPlatformTest, ScreenshotRunWritesTheFrameAndQuits) {
    // The fixture's window has to go first, or the second one would be refused.
    sdl.reset();
    TempDir dir;
    auto opts = test::SmallWindow();
    opts.screenshotPath = dir.File("shots/frame.png");
    opts.screenshotFrames = 3;
    opts.renderer.clearColor = Color(0, 0, 1);
    sdl = test::OpenWindow(opts);
    ASSERT_TRUE(sdl);
    int quitCalls = 0;
    sdl->SetQuitCallback([&] { ++quitCalls; });
    DrawList list;
    // The bar grows by 20 px a frame, so its length tells which frame was saved. The limit of 10
    // ends the loop if the run does not ask to quit by itself.
    for (int frame = 1; !sdl->QuitRequested() && frame < 10; ++frame) {
        sdl->BeginFrame(input);
        list.Clear();
        list.AddQuad(0, 0, nullptr, 0, 0, static_cast<float>(frame * 20), 20, Color(1, 1, 1));
        sdl->EndFrame(list);
    }
    EXPECT_EQ(sdl->FrameCount(), 3);
    EXPECT_EQ(quitCalls, 1);
    ASSERT_TRUE(sdl->ScreenshotWritten());
    test::Image img(opts.screenshotPath);
    ASSERT_GT(img.w(), 0);
    EXPECT_TRUE(test::Near(img.At(55, 10), 255, 255, 255)) << "the third frame's bar is 60 px long";
    // White at 55 rules out the second frame (40 px) and blue at 65 rules out a fourth (80 px).
    EXPECT_TRUE(test::Near(img.At(65, 10), 0, 0, 255));
}

TEST_F(SdlPlatformTest, ServicesAndFrameTime) {
    PlatformServices s = sdl->Services();
    EXPECT_EQ(s.renderer, &sdl->renderer());
    EXPECT_EQ(s.audio, &sdl->audio());
    EXPECT_EQ(s.haptics, &sdl->haptics());
    EXPECT_TRUE(s.openUrl);
    // The first call has no earlier frame to measure from and reports one nominal 60 Hz frame.
    EXPECT_NEAR(sdl->BeginFrame(input), 1.0f / 60.0f, 1e-6f);
    SDL_Delay(500);
    EXPECT_FLOAT_EQ(sdl->BeginFrame(input), 0.25f) << "a stall is reported as at most maxDeltaTime";
    EXPECT_FALSE(test::OpenWindow(test::SmallWindow())) << "only one window at a time";
}

TEST_F(SdlPlatformTest, FrameCapHoldsTheRate) {
    sdl.reset();
    auto opts = test::SmallWindow();
    opts.fpsCap = 30;
    sdl = test::OpenWindow(opts);
    ASSERT_TRUE(sdl);
    DrawList list;
    sdl->EndFrame(list);  // the first frame sets the pace
    Uint32 start = SDL_GetTicks();
    for (int i = 0; i < 6; ++i) sdl->EndFrame(list);
    // One frame lasts 33.3 ms, so six take 200; the bound of 170 leaves room for timer rounding.
    // There is no upper bound, as a busy machine may take longer.
    EXPECT_GE(static_cast<int>(SDL_GetTicks() - start), 170) << "6 frames at 30 fps take 200 ms";
}

TEST(SdlPlatformNoVideo, FailsWithTheReason) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied to a string because setenv() may invalidate the pointer that getenv() returned. The
    // fallback is not put back: a null `old` leads to unsetenv().
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no_such_video", 1);
    std::string error;
    log::Capture logs;
    auto sdl = test::OpenWindow(test::SmallWindow(), &error);
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(sdl);
    EXPECT_NE(error.find("no_such_video"), std::string::npos) << error;
    EXPECT_TRUE(logs.Contains("The window cannot be opened"));
    // A failed attempt leaves nothing behind: the next window opens.
    if (std::getenv("DISPLAY")) {
        EXPECT_TRUE(test::OpenWindow(test::SmallWindow()));
    }
}

TEST(SdlPlatformNoVideo, ADriverThatShowsNothingServesOnlyAScreenshotRun) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    // Stored so that the environment can be restored before any check. A window opened here closes
    // at the end of the statement, leaving the way free for the next one.
    bool refused = !test::OpenWindow(test::SmallWindow(), &error);
    TempDir dir;
    auto shot = test::SmallWindow();
    shot.screenshotPath = dir.File("shot.png");
    std::string shotError;
    bool shotOpened = static_cast<bool>(test::OpenWindow(shot, &shotError));
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_TRUE(refused);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_TRUE(shotOpened) << shotError;
    EXPECT_TRUE(platform::ShowsAWindow("x11"));
    EXPECT_FALSE(platform::ShowsAWindow("dummy"));
}

TEST(SdlPlatformDataFolder, IsThePerUserPreferenceFolder) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    std::string folder = platform::DefaultDataFolder();
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, dir.path + "/Tovra/Zavrik");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace zavrik
