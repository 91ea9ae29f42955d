/*
 * Draws lists through the real renderer, saves the frame as a PNG and reads pixels back to judge
 * the result. SetUp() opens a black window for one of the two renderers, and Shoot() makes the
 * whole trip from list to image. The fixture's tests run once per renderer. The last two tests
 * open their own windows, because they need a tiny text cache or a missing font and such options
 * are passed in when the window opens.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/Log.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

using test::Describe;
using test::Near;

const Color kBackground{0.0f, 0.0f, 0.0f, 1.0f};

// A 4x4 PNG: left half red, right half blue.
void WriteTwoColourPng(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 2, 4}, right{2, 0, 2, 4};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// Runs on the GPU renderer (software GL under Xvfb) and on SDL's software renderer.
class SdlRendererTest : public ::testing::TestWithParam<bool> {
  protected:
    // Opens the window with the renderer the parameter names: false for the GPU one, true for
    // software. The throwaway Input takes the events that opening the window caused.
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        auto opts = test::SmallWindow();
        opts.softwareRenderer = GetParam();
        opts.renderer.clearColor = kBackground;
        std::string error;
        sdl = test::OpenWindow(opts, &error);
        ASSERT_TRUE(sdl) << error;
        Input input;
        sdl->PumpEvents(input);
    }
    // Draws `list`, screenshots it and returns the image.
    std::unique_ptr<test::Image> Shoot(DrawList& list) {
        // Sorting puts the commands into layer order and changes the caller's list. The image is
        // read fully into memory, so a later call may overwrite frame.png.
        list.Sort();
        sdl->EndFrame(list);
        std::string path = dir.File("frame.png");
        EXPECT_TRUE(sdl->Screenshot(path));
        return std::make_unique<test::Image>(path);
    }
    // Declared before the window and so destroyed after it: the folder is still there while the
    // window closes.
    TempDir dir;
    test::Window sdl;
};

TEST_P(SdlRendererTest, DrawsQuadsTexturesPlaceholdersInLayerOrderAndClips) {
    WriteTwoColourPng(dir.File("two.png"));
    int tw = 0, th = 0;
    Sprite sprite;
    sprite.texture = sdl->renderer().LoadTexture(dir.File("two.png"), tw, th);
    ASSERT_NE(sprite.texture, 0u);
    EXPECT_EQ(tw, 4);
    EXPECT_EQ(th, 4);
    EXPECT_EQ(sdl->renderer().LoadTexture(dir.File("two.png"), tw, th), sprite.texture);
    Sprite missing;
    missing.placeholder = true;

    DrawList list;
    list.AddQuad(0, 0, nullptr, 10, 10, 40, 40, Color(0, 1, 0));
    // Each of the four texel columns is 10 px wide and the colours meet at x = 80. The probes at
    // 70 and 90 stay a full texel away, so filtering at the seam cannot reach them.
    list.AddQuad(0, 0, &sprite, 60, 10, 40, 40, Color::White());
    list.AddQuad(0, 0, &missing, 110, 10, 40, 40, Color::White());
    // Added first but on a higher layer: drawn over the cyan one.
    list.AddQuad(1, 0, nullptr, 10, 150, 40, 40, Color(1, 1, 0));
    // The second argument, 5 against 0, orders quads within a layer, so it does not lift cyan over
    // the yellow quad on layer 1.
    list.AddQuad(0, 5, nullptr, 10, 150, 40, 40, Color(0, 1, 1));
    // A handle this renderer never gave out.
    Vertex v[3] = {{{160, 150}, {0, 0}, Color::White()},
                   {{190, 150}, {1, 0}, Color::White()},
                   {{160, 190}, {0, 1}, Color::White()}};
    const uint32_t idx[3] = {0, 1, 2};
    list.AddTriangles(0, 0, 12345, v, 3, idx, 3);
    // Only the left 20 pixels of this white bar are inside its clip rectangle.
    list.AddQuad(0, 0, nullptr, 60, 150, 80, 40, Color::White());
    // The clip goes onto the command just added, so this has to come before anything else is added
    // to the list. It covers x 60 to 80 while the bar runs to 140: probe 65 is white, probe 120
    // stays background.
    auto& clipped = list.commands.back();
    clipped.clip = true;
    clipped.clipX = 60;
    clipped.clipY = 150;
    clipped.clipW = 20;
    clipped.clipH = 40;
    // Half-transparent red over the green quad's right part.
    list.AddQuad(2, 0, nullptr, 40, 10, 10, 10, Color(1, 0, 0, 0.5f));

    auto img = Shoot(list);
    ASSERT_EQ(img->w(), 200);
    ASSERT_EQ(img->h(), 340);
    ASSERT_EQ(sdl->ScreenSize(), Vec2(200, 340));
    struct Probe {
        const char* what;
        int x, y, r, g, b;
    };
    // The shapes are probed some pixels inside, away from edges that may be smoothed. The blend
    // follows from alpha 0.5: red 255 * 0.5 and green 255 * 0.5 both give about 128. A placeholder
    // sprite and an unknown handle both show as magenta.
    const Probe probes[] = {
        {"plain green quad", 20, 30, 0, 255, 0},
        {"texture left half", 70, 30, 255, 0, 0},
        {"texture right half", 90, 30, 0, 0, 255},
        {"placeholder", 130, 30, 255, 0, 255},
        {"unknown texture handle", 165, 160, 255, 0, 255},
        {"higher layer on top", 30, 170, 255, 255, 0},
        {"inside the clip", 65, 170, 255, 255, 255},
        {"outside the clip", 120, 170, 0, 0, 0},
        {"background", 5, 5, 0, 0, 0},
        {"half-transparent blend", 45, 15, 128, 128, 0},
    };
    for (const auto& p : probes) {
        SDL_Color c = img->At(p.x, p.y);
        EXPECT_TRUE(Near(c, p.r, p.g, p.b, 40))
            << p.what << " at " << p.x << "," << p.y << " is " << Describe(c);
        EXPECT_EQ(c.a, 255) << "screenshots are opaque";
    }
}

// Bounding box of pixels brighter than the background.
SDL_Rect InkBox(const test::Image& img, int& count) {
    // The box starts inside out, so the first bright pixel sets all four sides. With no bright
    // pixel the width and height come out negative, so the count has to be checked before the box
    // is used. The threshold of 150 suits a black background.
    int x0 = img.w(), y0 = img.h(), x1 = -1, y1 = -1;
    count = 0;
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x) {
            SDL_Color c = img.At(x, y);
            if (c.r + c.g + c.b > 150) {
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_P(SdlRendererTest, TextIsDrawnAlignedInItsBoxAndMeasuredFromTheFont) {
    ASSERT_FALSE(sdl->renderer().FontPath().empty()) << "install fonts-comfortaa or fonts-dejavu-core";
    Vec2 one = sdl->renderer().MeasureText("Zavrik", 32, false);
    Vec2 longer = sdl->renderer().MeasureText("Zavrik!!", 32, false);
    Vec2 two = sdl->renderer().MeasureText("Zavrik\nZavrik", 32, false);
    EXPECT_GT(one.x, 40);
    EXPECT_GT(longer.x, one.x);
    EXPECT_EQ(two.x, one.x);
    EXPECT_GT(two.y, one.y * 1.5f);

    for (TextAlign align : {TextAlign::UpperLeft, TextAlign::MiddleCenter, TextAlign::LowerRight}) {
        DrawList list;
        // The box runs from (10, 40) to (190, 240) with its centre at (100, 140); the limits below
        // come from these numbers.
        TextRun run{"Zavrik", 32, Color::White(), 10, 40, 180, 200, align};
        list.AddText(1, 0, run);
        auto img = Shoot(list);
        int ink = 0;
        SDL_Rect box = InkBox(*img, ink);
        ASSERT_GT(ink, 50) << "text made no pixels";
        // The ink lies in the run's box, within the measured extent, and on the aligned side.
        EXPECT_GE(box.x, 10);
        EXPECT_LE(box.x + box.w, 190);
        EXPECT_LE(box.w, one.x + 1);
        EXPECT_GE(box.w, one.x * 0.7f);
        EXPECT_LE(box.h, one.y + 1);
        float cx = box.x + box.w / 2.0f, cy = box.y + box.h / 2.0f;
        if (align == TextAlign::UpperLeft) {
            EXPECT_LT(box.x, 20);
            EXPECT_LT(box.y, 40 + one.y);
        } else if (align == TextAlign::MiddleCenter) {
            EXPECT_NEAR(cx, 100, 8);
            EXPECT_NEAR(cy, 140, one.y / 2);
        } else {
            EXPECT_GT(box.x + box.w, 180);
            EXPECT_GT(box.y, 240 - one.y - 1);
        }
    }
    EXPECT_GE(sdl->renderer().CachedTextRuns(), 1u);
}

TEST_P(SdlRendererTest, OutlinedAndColouredTextUsesBothColours) {
    DrawList list;
    TextRun run{"OK", 48, Color(1, 0, 0), 0, 0, 200, 300, TextAlign::MiddleCenter};
    run.outline = Color(0, 0, 1);
    list.AddText(1, 0, run);
    auto img = Shoot(list);
    int red = 0, blue = 0;
    for (int y = 0; y < img->h(); ++y)
        for (int x = 0; x < img->w(); ++x) {
            SDL_Color c = img->At(x, y);
            // Strict limits on both channels leave out smoothed pixels: an even mix of red and
            // blue, about (128, 0, 128), counts for neither.
            red += c.r > 180 && c.b < 80;
            blue += c.b > 180 && c.r < 80;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
}

// Every size of outlined text opens two fonts; past the open-font limit the cache starts over, which
// must not close the plain font of the run being drawn.
TEST_P(SdlRendererTest, OutlinedTextInManySizesSurvivesTheFontCacheStartingOver) {
    DrawList list;
    list.AddText(1, 0, TextRun{"plain", 9, Color::White(), 0, 0, 200, 40});
    for (int i = 0; i < 40; ++i) {
        // The 40 sizes run from 10 to 49 without a repeat, so no run can reuse a font opened for
        // an earlier one, and about 80 fonts are asked for.
        TextRun run{"x" + std::to_string(i), float(10 + i), Color(1, 0, 0), 0, float(i * 6), 200, 60};
        run.outline = Color(0, 0, 1);
        list.AddText(1, float(i + 1), run);
    }
    auto img = Shoot(list);
    int blue = 0;
    for (int y = 0; y < img->h(); ++y)
        for (int x = 0; x < img->w(); ++x) blue += img->At(x, y).b > 180 && img->At(x, y).r < 80;
    EXPECT_GT(blue, 30);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRendererTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Gpu"; });

TEST(SdlRendererSmallTextCache, AFrameWithMoreRunsThanTheCacheHoldsDrawsThemAll) {
    ZAVRIK_REQUIRE_DISPLAY();
    // Each window closes at the end of its pass, which lets the next one open.
    for (bool software : {false, true}) {
        auto opts = test::SmallWindow();
        opts.softwareRenderer = software;
        opts.renderer.clearColor = kBackground;
        // Six runs against two entries force the cache to drop text in the middle of a frame. Runs
        // already handed to the renderer must still appear.
        opts.renderer.textCacheEntries = 2;
        auto sdl = test::OpenWindow(opts);
        ASSERT_TRUE(sdl);
        TempDir dir;
        DrawList list;
        const int runs = 6;
        for (int i = 0; i < runs; ++i)
            list.AddText(1, float(i),
                         TextRun{"Run " + std::to_string(i), 24, Color::White(), 0, i * 50.0f, 200, 50});
        list.Sort();
        sdl->EndFrame(list);
        ASSERT_TRUE(sdl->Screenshot(dir.File("runs.png")));
        test::Image img(dir.File("runs.png"));
        for (int i = 0; i < runs; ++i) {
            int ink = 0;
            // Each run has its own 50 px band, run 2 for example rows 100 to 149, so a missing run
            // cannot hide behind another.
            for (int y = i * 50; y < i * 50 + 50; ++y)
                for (int x = 0; x < img.w(); ++x) {
                    SDL_Color c = img.At(x, y);
                    ink += c.r + c.g + c.b > 150;
                }
            EXPECT_GT(ink, 30) << "run " << i << (software ? " (software)" : " (gpu)");
        }
        // Once the frame is over, the cache is back within its limit.
        EXPECT_LE(sdl->renderer().CachedTextRuns(), 2u);
    }
}

TEST(SdlRendererNoFont, MissingFontSkipsTextWithOneErrorAndStillMeasures) {
    ZAVRIK_REQUIRE_DISPLAY();
    auto opts = test::SmallWindow();
    opts.renderer.fontCandidates = {"/nonexistent/font.ttf"};
    opts.renderer.clearColor = kBackground;
    log::Capture logs;
    auto sdl = test::OpenWindow(opts);
    ASSERT_TRUE(sdl);
    EXPECT_TRUE(logs.Contains("No UI font found"));
    EXPECT_TRUE(logs.Contains("/nonexistent/font.ttf"));
    EXPECT_TRUE(sdl->renderer().FontPath().empty());
    // Layout still needs sizes when no font was found, so the measured width must not fall to
    // zero.
    EXPECT_GT(sdl->renderer().MeasureText("Zavrik", 20, false).x, 0);

    int w = 0, h = 0;
    EXPECT_EQ(sdl->renderer().LoadTexture("/nonexistent/atlas.png", w, h), 0u);
    EXPECT_TRUE(logs.Contains("/nonexistent/atlas.png"));

    TempDir dir;
    DrawList list;
    list.AddText(1, 0, TextRun{"Zavrik", 32, Color::White(), 0, 0, 200, 300});
    sdl->EndFrame(list);
    ASSERT_TRUE(sdl->Screenshot(dir.File("nofont.png")));
    test::Image img(dir.File("nofont.png"));
    int ink = 0;
    InkBox(img, ink);
    // On a black background zero ink means the text was skipped, while the frame itself was still
    // drawn and saved.
    EXPECT_EQ(ink, 0);
}

}  // namespace
}  // namespace zavrik
