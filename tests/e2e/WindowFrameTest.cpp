// The game's window in both orientations, from its screenshots: a landscape window shows the
// portrait play area between two bars, the popup fits inside it, and its dark overlay lies over
// the game scene. And without a display the game says so instead of running where nobody sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameRun.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

using test::Blue;
using test::Green;
using test::Pixel;
using test::Red;

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    void Add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++count;
    }
};

template <class Pred>
Box Find(SDL_Surface* s, int x0, int y0, int x1, int y1, Pred pred) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x)
            if (pred(Pixel(s, x, y))) b.Add(x, y);
    return b;
}

bool Cream(uint32_t c) {  // the popup's panel (warm: not the white of a text's edge)
    return std::abs(Red(c) - 0xFF) <= 24 && std::abs(Green(c) - 0xF4) <= 24 &&
           std::abs(Blue(c) - 0xDC) <= 24 && Red(c) - Blue(c) >= 20;
}
bool CloseRed(uint32_t c) {  // the close button's face (brighter than the error toast's red)
    return Red(c) > 215 && Green(c) >= 40 && Green(c) <= 110 && Blue(c) >= 40 && Blue(c) <= 110;
}
float Luma(uint32_t c) {
    return 0.299f * float(Red(c)) + 0.587f * float(Green(c)) + 0.114f * float(Blue(c));
}

class WindowFrameTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    test::Surface Shoot(const std::string& name, const std::string& extra) {
        std::string shot = dir.File(name);
        test::GameRun r = test::RunGame(std::string("--mute --seed 7 --frames 90 --size ") + GetParam() +
                                        " --screenshot " + shot + " --data-dir " + dir.path + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return test::Load(shot);
    }
    TempDir dir;
};

TEST_P(WindowFrameTest, ThePopupFitsTheFrameAndItsOverlayDarkensTheGameScene) {
    test::Surface game = Shoot("game.png", "--scene GamePlay");
    test::Surface popup = Shoot("popup.png", "--layer-demo");
    ASSERT_TRUE(game && popup);
    const int w = popup->w, h = popup->h;  // a small display may have shrunk the window
    // The play frame: the whole of a portrait window, a centred 9:16 strip of a landscape one.
    const int fw = w >= h ? int(std::lround(h * 9.0 / 16.0)) : w, fx = (w - fw) / 2;
    if (w >= h) {
        for (SDL_Surface* s : {game.get(), popup.get()}) {
            int lit = 0;
            for (int y = 0; y < h; y += 4)
                for (int x = 0; x < w; x += 4)
                    if ((x < fx - 1 || x > fx + fw) && Pixel(s, x, y) != 0) ++lit;
            EXPECT_EQ(lit, 0) << "the bars beside the frame stay black";
        }
        EXPECT_NE(Pixel(game.get(), fx + 2, h / 2), 0u) << "the field reaches the frame's edge";
    }

    // The panel lies inside the frame, with room around it.
    Box panel = Find(popup.get(), 0, 0, w, h, Cream);
    ASSERT_GT(panel.count, fw * h / 20) << "the message box is shown";
    EXPECT_GT(panel.x0, fx);
    EXPECT_LT(panel.x1, fx + fw - 1);
    EXPECT_GT(panel.y0, 0);
    EXPECT_LT(panel.y1, h - 1);
    // Its close button sits on the top-right corner, whole: inside the frame and the window.
    int pw = panel.x1 - panel.x0, ph = panel.y1 - panel.y0;
    Box close = Find(popup.get(), panel.x1 - pw / 4, panel.y0 - ph / 4, w, panel.y0 + ph / 4, CloseRed);
    ASSERT_GT(close.count, 30) << "the close button is shown; panel " << panel.x0 << "," << panel.y0 << " - "
                               << panel.x1 << "," << panel.y1 << " in " << w << "x" << h;
    EXPECT_GE(close.x0, fx);
    EXPECT_LT(close.x1, fx + fw);
    EXPECT_GT(close.y0, 0);

    // The overlay is over the game scene: the field below the panel, left of the gold bar and above
    // the banner advertisement (drawn over every screen), is darker than without the popup (above
    // the panel the toasts pass).
    const int banner = int(std::lround(116.0 * fw / 750));
    double lit = 0, under = 0;
    int n = 0;
    for (int y = h - banner - h / 10; y < h - banner - 2; y += 2)
        for (int x = fx; x < fx + fw / 2; x += 2, ++n) {
            lit += Luma(Pixel(game.get(), x, y));
            under += Luma(Pixel(popup.get(), x, y));
        }
    EXPECT_LT(under / n, 0.6 * lit / n) << "the field under the overlay is darkened";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFrameTest, ::testing::Values("1280x720", "540x960"),
                         [](const auto& info) { return std::string(info.param); });

// Both variables unset: X11 has no display and SDL would fall back to its offscreen driver.
const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60";

TEST(NoDisplay, TheGameStopsWithTheHeadlessHint) {
    TempDir dir;
    test::GameRun r = test::RunGame("--mute --data-dir " + dir.path, kNoDisplay);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot open the game window:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Run with --headless to play without a display."), std::string::npos) << r.out;
}

TEST(NoDisplay, AScreenshotIsStillTaken) {
    TempDir dir;
    std::string shot = dir.File("shot.png");
    test::GameRun r =
        test::RunGame("--mute --frames 5 --screenshot " + shot + " --data-dir " + dir.path, kNoDisplay);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(std::ifstream(shot).good()) << r.out;
}

}  // namespace
}  // namespace zavrik
