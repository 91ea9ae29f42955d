// The play frame: a portrait game in a landscape window draws into a centred portrait frame, and
// the pointer is mapped into it.
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/World.h"
#include "test_support/TempDir.h"
#include "test_support/UiDriver.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/EventSystem.h"
#include "ui/UiTemplate.h"

namespace zavrik {
namespace {

using T = PointerEvent::Type;

TEST(PlayFrame, PortraitFillsTheWindowLandscapeIsPillarboxed) {
    const float kPortrait = 9.0f / 16.0f;
    struct Case {
        int w, h;
        float aspect;
        PlayFrame want;
    } cases[] = {
        {540, 960, kPortrait, {0, 0, 540, 960}},     // portrait: the whole window
        {720, 1000, kPortrait, {0, 0, 720, 1000}},   // a wide portrait window too
        {1280, 720, kPortrait, {437, 0, 405, 720}},  // 9:16 at full height, centred
        {720, 720, kPortrait, {157, 0, 405, 720}},   // square counts as landscape
        {1000, 100, kPortrait, {472, 0, 56, 100}},
        {1280, 720, 0.0f, {0, 0, 1280, 720}},  // pillarbox switched off
        {100, 100, 2.0f, {0, 0, 100, 100}},    // never wider than the window
        {0, 0, kPortrait, {0, 0, 0, 0}},       // a window without pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayFrame::For(c.w, c.h, c.aspect), c.want) << c.w << "x" << c.h << " aspect " << c.aspect;

    PlayFrame f = PlayFrame::For(1280, 720, kPortrait);
    EXPECT_TRUE(f.Contains({437, 0}));
    EXPECT_TRUE(f.Contains({841.5f, 719.5f}));
    EXPECT_FALSE(f.Contains({436.9f, 300}));
    EXPECT_FALSE(f.Contains({842, 300}));
    EXPECT_EQ(f.ToFrame({437 + 10, 20}), Vec2(10, 20));
    EXPECT_EQ(f.ToFrame({400, 20}), Vec2(-37, 20));
}

// A 480 x 320 window (the lowest a window may be): the frame is 180 x 320 at x 150.
platform::RunOptions LandscapeWindow(bool software = false) {
    auto o = test::SmallWindow();
    o.width = 480;
    o.height = 320;
    o.softwareRenderer = software;
    o.renderer.clearColor = Color(0, 0, 0);
    o.renderer.barColor = Color(0.5f, 0, 0.5f);
    return o;
}
constexpr int kFrameX = 150, kFrameW = 180;

class FrameRenderTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        std::string error;
        sdl = test::OpenWindow(LandscapeWindow(GetParam()), &error);
        ASSERT_TRUE(sdl) << error;
        Input input;
        sdl->PumpEvents(input);
    }
    TempDir dir;
    test::Window sdl;
};

TEST_P(FrameRenderTest, DrawingStaysInTheFrameAndTheScreenshotHasTheBars) {
    ASSERT_EQ(sdl->renderer().Frame(), (PlayFrame{kFrameX, 0, kFrameW, 320}));
    EXPECT_EQ(sdl->ScreenSize(), Vec2(float(kFrameW), 320));
    DrawList list;
    // Spills past the frame's left edge: the bar stays as it is.
    list.AddQuad(0, 0, nullptr, -60, 0, 120, 100, Color(0, 1, 0));
    // Clip rectangles are frame pixels too: only x 100..120 of this bar shows.
    list.AddQuad(0, 0, nullptr, 80, 150, 80, 40, Color::White());
    DrawCommand& clipped = list.commands.back();
    clipped.clip = true;
    clipped.clipX = 100;
    clipped.clipY = 150;
    clipped.clipW = 20;
    clipped.clipH = 40;
    list.Sort();
    sdl->EndFrame(list);
    std::string path = dir.File("frame.png");
    ASSERT_TRUE(sdl->Screenshot(path));
    test::Image img(path);
    ASSERT_EQ(img.w(), 480);
    ASSERT_EQ(img.h(), 320);
    struct Probe {
        const char* what;
        int x, y, r, g, b;
    } probes[] = {
        {"left bar beside the spilling quad", kFrameX - 10, 50, 128, 0, 128},
        {"the quad inside the frame", kFrameX + 5, 50, 0, 255, 0},
        {"right bar", 475, 150, 128, 0, 128},
        {"frame background", kFrameX + 160, 50, 0, 0, 0},
        {"inside the clip", kFrameX + 110, 170, 255, 255, 255},
        {"outside the clip", kFrameX + 90, 170, 0, 0, 0},
    };
    for (const Probe& p : probes) {
        SDL_Color c = img.At(p.x, p.y);
        EXPECT_TRUE(test::Near(c, p.r, p.g, p.b, 40)) << p.what << " is " << test::Describe(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrameRenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Gpu"; });

class FramePointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        std::string error;
        sdl = test::OpenWindow(LandscapeWindow(), &error);
        ASSERT_TRUE(sdl) << error;
        sdl->PumpEvents(input);
        input.BeginFrame();
    }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(sdl->window());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(sdl->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    std::vector<PointerEvent> Frame() {
        sdl->PumpEvents(input);
        input.BeginFrame();
        return input.FrameEvents();
    }
    test::Window sdl;
    Input input;
};

TEST_F(FramePointerTest, PositionsAreFramePixelsAndPressesOnTheBarsAreDropped) {
    // On a bar: nothing at all, not even the release.
    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 100);
    PushMouse(SDL_MOUSEBUTTONUP, 20, 100);
    EXPECT_TRUE(Frame().empty());

    // Pressed on the frame, dragged off it onto the bar and released there: followed all the way.
    PushMouse(SDL_MOUSEBUTTONDOWN, kFrameX + 30, 100);
    PushMouse(SDL_MOUSEMOTION, 10, 120);
    PushMouse(SDL_MOUSEBUTTONUP, 10, 120);
    auto ev = Frame();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, T::Down);
    EXPECT_EQ(ev[0].position, Vec2(30, 100));
    EXPECT_EQ(ev[2].type, T::Up);
    EXPECT_EQ(ev[2].position, Vec2(10 - kFrameX, 120));

    // Fingers (window fractions): one put down on a bar is never seen; one on the frame is.
    PushFinger(SDL_FINGERDOWN, 7, 0.05f, 0.5f);
    PushFinger(SDL_FINGERUP, 7, 0.05f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
    ev = Frame();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, T::Down);
    EXPECT_EQ(ev[0].id, 0);
    EXPECT_NEAR(ev[0].position.x, 240.0f - kFrameX, 0.01f);
    EXPECT_NEAR(ev[0].position.y, 160.0f, 0.01f);
}

TEST_F(FramePointerTest, AClickOnAButtonInTheFrameHitsItAndOneOnTheBarHitsNothing) {
    World world;
    world.platform() = sdl->Services();
    world.camera().screenSize = sdl->ScreenSize();
    // A portrait canvas with a strip button much wider than the frame (so it also lies under the
    // bars' pixels, were the bars part of the screen).
    std::string error;
    GameObject* root = UiTemplates::Build(nlohmann::json::parse(R"({"name": "ui",
        "components": [{"type": "Canvas", "renderMode": "Camera"},
                       {"type": "CanvasScaler", "referenceResolution": [750, 1334], "matchWidthOrHeight": 1},
                       {"type": "GraphicRaycaster"}],
        "children": [{"name": "strip", "rect": {"size": [4000, 200]},
                      "components": [{"type": "Image"}, {"type": "Button"}]}]})"),
                                          "test", nullptr, error);
    ASSERT_TRUE(root) << error;
    root->SetActive(true);
    int clicks = 0;
    root->Find("strip")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto click = [&](int x, int y) {
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        sdl->BeginFrame(world.input());
        world.Step(test::kFrame);
    };
    click(kFrameX + kFrameW / 2, 150);
    EXPECT_EQ(clicks, 1) << "the middle of the frame is the middle of the strip";
    EventSystem::Get(world)->ClearDiagnostics();
    click(30, 150);
    click(470, 150);
    EXPECT_EQ(clicks, 1) << "the bars are not the game's screen";
    EXPECT_EQ(EventSystem::Get(world)->lastPressHit(), nullptr);
    world.UnloadScene();
}

}  // namespace
}  // namespace zavrik
