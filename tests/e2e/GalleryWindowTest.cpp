// The real game binary in a real window: the model gallery and the splash, checked from their
// screenshots. Needs a display (the test script provides Xvfb); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "GameRun.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

using test::IsMagenta;
using test::Load;
using test::Pixel;
using test::RunGame;
using test::Surface;
using GameRun = test::GameRun;

// Google Test builds a fresh fixture for each test, so every window test gets its own data folder
// and screenshot path and sees no files from another.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping inside SetUp also keeps the test body from running, so the game is not started
        // at all.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    TempDir dir;
};

}  // namespace

TEST_F(WindowTest, GalleryShowsEveryModelInItsCells) {
    std::string shot = dir.File("gallery.png");
    GameRun r = RunGame("--gallery --mute --size 1080x1920 --frames 20 --screenshot " + shot +
                        " --data-dir " + dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int models = 0, cells = 0, cols = 0, rows = 0;
    // The output mixes stdout and stderr, so the line is searched for anywhere. The check on npos
    // must come before the offset is added to the pointer.
    auto at = r.out.find("gallery: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // This has to be fatal: a column count left at 0 would make i % cols below divide by zero.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "gallery: %d models in %d cells (%d x %d)", &models, &cells,
                          &cols, &rows),
              4);
    EXPECT_EQ(models, 13) << "twelve species and the boss";
    Surface img = Load(shot);
    ASSERT_TRUE(img) << IMG_GetError();
    // Every cell holds a drawn model: more than its background colour, and no magenta placeholder.
    float cw = float(img->w) / float(cols), ch = float(img->h) / float(rows);
    int blank = 0, placeholders = 0;
    for (int i = 0; i < cells; ++i) {
        // Cells run row by row: with 4 columns, cell 5 is column 1 of row 1. Multiplying the
        // fractional cell size keeps rounding errors from adding up across the grid.
        int x0 = int(float(i % cols) * cw), y0 = int(float(i / cols) * ch);
        // The background is sampled just inside the corner, which relies on no model reaching that
        // far.
        uint32_t bg = Pixel(img.get(), x0 + 2, y0 + 2);
        int other = 0, magenta = 0;
        for (int y = y0 + 2; y < int(float(y0) + ch) - 2; y += 2)
            for (int x = x0 + 2; x < int(float(x0) + cw) - 2; x += 2) {
                uint32_t c = Pixel(img.get(), x, y);
                other += c != bg;
                magenta += IsMagenta(c);
            }
        // One pixel in four is sampled, so 20 samples stand for about 80 pixels. Placeholder
        // pixels count as drawn here too, hence the separate magenta count.
        blank += other < 20;
        placeholders += magenta > 20;
    }
    EXPECT_EQ(blank, 0) << "cells without a model";
    EXPECT_EQ(placeholders, 0) << "cells with missing sprites";
}

TEST_F(WindowTest, TheGameOpensOnTheSplashWithItsArtAndName) {
    std::string shot = dir.File("splash.png");
    // No --size is passed, so the 540x960 expected below is the size the game picks itself.
    GameRun r = RunGame("--mute --frames 30 --screenshot " + shot + " --data-dir " + dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Surface img = Load(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w, 540);
    EXPECT_EQ(img->h, 960);
    std::map<uint32_t, int> colours;
    int magenta = 0;
    for (int y = 0; y < img->h; y += 3)
        for (int x = 0; x < img->w; x += 3) {
            uint32_t c = Pixel(img.get(), x, y);
            ++colours[c];
            magenta += IsMagenta(c);
        }
    EXPECT_GT(colours.size(), 200u) << "a rich picture, not a blank or flat window";
    EXPECT_EQ(magenta, 0) << "no placeholder boxes";
    // The profile was written to the data folder on quit.
    EXPECT_TRUE(std::ifstream(dir.File("user.dino")).good());
}

// A plain TEST without the fixture, so it runs even where there is no display.
TEST(WindowArgs, ABadArgumentIsAClearErrorAndNoWindow) {
    GameRun r = RunGame("--size 10by10");
    EXPECT_NE(r.exitCode, 0);
    // RunGame also reports -1 when the process dies from a signal, so only the message proves that
    // the argument was refused.
    EXPECT_NE(r.out.find("WIDTHxHEIGHT"), std::string::npos) << r.out;
}

TEST_F(WindowTest, LayerDemoShowsThePopupWithItsButtonAndAToast) {
    std::string shot = dir.File("layers.png");
    GameRun r = RunGame("--layer-demo --mute --frames 50 --screenshot " + shot + " --data-dir " + dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Surface img = Load(shot);
    ASSERT_TRUE(img);
    // The popup's cream panel fills the middle of the screen, its green OK button below the
    // message, and the dark toast strip runs across the top.
    auto near = [](uint32_t c, uint32_t want, int tol) {
        // Each channel is compared on its own. With a tolerance of 24 around cream, pure white
        // fails: its blue of 255 is 35 away from 220.
        for (int shift : {16, 8, 0})
            if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tol) return false;
        return true;
    };
    int cream = 0, green = 0, magenta = 0;
    // These bounds are pixels of a 540x960 window. They give 210 x 180 = 37800 samples, so the
    // cream limit is a bit over a quarter of them.
    for (int y = 300; y < 660; y += 2)
        for (int x = 60; x < 480; x += 2) {
            uint32_t c = Pixel(img.get(), x, y);
            cream += near(c, 0xFFF4DC, 24);
            // The cap on red keeps the cream panel out, whose green is high as well.
            green += ((c >> 8) & 0xFF) > 170 && ((c >> 16) & 0xFF) < 140;
            magenta += IsMagenta(c);
        }
    EXPECT_GT(cream, 10000) << "the message box";
    EXPECT_GT(green, 500) << "its OK button";
    EXPECT_EQ(magenta, 0);
    int dark = 0;
    // One row of 105 samples, judged by red alone; more than 40 must be dark, which leaves room
    // for lettering.
    for (int x = 60; x < 480; x += 4) dark += ((Pixel(img.get(), x, 200) >> 16) & 0xFF) < 90;
    EXPECT_GT(dark, 40) << "the toast strip";
}
