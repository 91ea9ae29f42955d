/*
 * Checks scaling and cropping on small pictures whose colours tell where a pixel came from, and
 * checks that TakePicture gives nothing when there are no pixels to read. Pixels are four bytes
 * each, row after row; Gradient writes and Px reads with the same index formula.
 */
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "services/NimbScreenShotController.h"

using namespace zavrik;

namespace {

// Red is ten times the column and green ten times the row, which fits in a byte up to index 25.
Texture2D Gradient(int w, int h) {
    Texture2D t = Texture2D::Filled(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 10);
            p[2] = 7;
        }
    return t;
}

const uint8_t* Px(const Texture2D& t, int x, int y) {
    return &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
}

}  // namespace

TEST(NimbScreenShotController, ScaleTextureIsBilinearBetweenPixelCentres) {
    // Two pixels 0 and 100 wide to four: centres at -0.25, 0.25, 0.75, 1.25 of the source.
    Texture2D two = Texture2D::Filled(2, 1, 0, 0, 0);
    // Byte 4 is the red of the second pixel, as each pixel takes four bytes.
    two.rgba[4] = 100;
    auto four = NimbScreenShotController::ScaleTexture(two, 4, 1);
    ASSERT_TRUE(four);
    // Target pixel x reads the source at (x + 0.5) * 2 / 4 - 0.5. At 0.25 that mixes 0.75 * 0 +
    // 0.25 * 100 = 25, while -0.25 and 1.25 lie past the ends and take the edge pixels.
    const uint8_t want[] = {0, 25, 75, 100};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*four, x, 0)[0], want[x]) << x;

    Texture2D g = Gradient(8, 6);
    auto same = NimbScreenShotController::ScaleTexture(g, 8, 6);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->rgba, g.rgba) << "the same size changes nothing";
    auto half = NimbScreenShotController::ScaleTexture(g, 4, 3);
    ASSERT_TRUE(half);
    EXPECT_EQ(Px(*half, 1, 1)[0], 25) << "the mean of columns 2 and 3";
    // Row 1 reads the source at 1.5 * 6 / 3 - 0.5 = 2.5, halfway between the rows holding 20 and
    // 30.
    EXPECT_EQ(Px(*half, 1, 1)[1], 25);
    EXPECT_EQ(Px(*half, 1, 1)[2], 7);

    for (auto [w, h] : {std::pair{0, 3}, {3, -1}, {100000, 2}})
        EXPECT_FALSE(NimbScreenShotController::ScaleTexture(g, w, h)) << w << "x" << h;
    EXPECT_FALSE(NimbScreenShotController::ScaleTexture(Texture2D{}, 2, 2));
}

TEST(NimbScreenShotController, CropTakesOnlyRectanglesInsideThePicture) {
    Texture2D g = Gradient(8, 6);
    auto part = NimbScreenShotController::Crop(g, 2, 3, 4, 3);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 4);
    EXPECT_EQ(part->height, 3);
    EXPECT_EQ(Px(*part, 0, 0)[0], 20);
    // Row 2 of the part is row 3 + 2 = 5 of the picture, which holds 50.
    EXPECT_EQ(Px(*part, 3, 2)[1], 50);
    // The rectangles break one rule at a time: a negative corner, an edge passed by one (7 + 2 = 9
    // of 8 columns, 5 + 2 = 7 of 6 rows), no width, or too much width. They are refused, not
    // trimmed to fit.
    struct Case {
        int x, y, w, h;
    } bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {7, 0, 2, 1}, {0, 5, 1, 2}, {0, 0, 0, 1}, {0, 0, 9, 1}};
    for (auto& c : bad)
        EXPECT_FALSE(NimbScreenShotController::Crop(g, c.x, c.y, c.w, c.h)) << c.x << "," << c.y;
}

// A renderer that draws no pixels, as the headless one.
struct NoPixels : IRenderer {
    TextureHandle LoadTexture(const std::string&, int&, int&) override { return 0; }
    Vec2 ScreenSize() const override { return {540, 960}; }
    Vec2 MeasureText(const std::string&, float, bool) override { return {}; }
    void Present(const DrawList&) override {}
};

TEST(NimbScreenShotController, ARendererWithoutPixelsGivesNoPicture) {
    World world;
    NoPixels renderer;
    world.platform().renderer = &renderer;
    auto* shots = world.CreateObject("Shots")->AddComponent<NimbScreenShotController>();
    EXPECT_FALSE(shots->TakePicture(nullptr));
    // Having no renderer must give no picture either. The pointer also has to be cleared because
    // the local renderer is destroyed before the world.
    world.platform().renderer = nullptr;
    EXPECT_FALSE(shots->TakePicture(nullptr, 0, 0, 1, 1));
}
