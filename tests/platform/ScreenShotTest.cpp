// The screenshot controller reads the real window's frame back.

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/World.h"
#include "services/NimbScreenShotController.h"

namespace zavrik {
namespace {

// Draws one green quad on black, then checks the whole picture by its size and a small cut-out by
// its colour.
TEST(NimbScreenShotController, TakesTheWindowsFrameAndARectangleOfIt) {
    ZAVRIK_REQUIRE_DISPLAY();
    auto opts = test::SmallWindow();
    opts.renderer.clearColor = Color(0, 0, 0, 1);
    std::string error;
    test::Window sdl = test::OpenWindow(opts, &error);
    ASSERT_TRUE(sdl) << error;
    Input input;
    sdl->PumpEvents(input);

    World world;
    world.platform().renderer = &sdl->renderer();
    auto* shots = world.CreateObject("Shots")->AddComponent<NimbScreenShotController>();
    DrawList list;
    list.AddQuad(0, 0, nullptr, 20, 30, 40, 50, Color(0, 1, 0));
    list.Sort();
    // The frame has to be finished before a picture is taken, as the pictures are read from it.
    sdl->EndFrame(list);

    std::optional<Texture2D> whole = shots->TakePicture(nullptr);
    ASSERT_TRUE(whole);
    // The quad spans x 20 to 60 and y 30 to 80, so the picture must reach beyond it.
    EXPECT_GT(whole->width, 60);
    EXPECT_GT(whole->height, 80);
    const Vec2 frame = sdl->renderer().ScreenSize();
    // The quad in output pixels: the frame may be scaled (high DPI) and offset by bars.
    const float sx = float(whole->width) / frame.x;
    // Starts 10 frame pixels inside the quad's top left corner. At a scale of 2 the quad covers x
    // 40 to 120 and the cut-out starts at x 60.
    std::optional<Texture2D> part = shots->TakePicture(nullptr, int(30 * sx), int(40 * sx), 4, 4);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->width, 4);
    for (size_t i = 0; i < part->rgba.size(); i += 4) {
        EXPECT_LT(part->rgba[i], 30);
        EXPECT_GT(part->rgba[i + 1], 220);
        EXPECT_EQ(part->rgba[i + 3], 255);
    }
    // Two of the four columns would lie past the right edge; the result is no picture, not a
    // cropped one.
    EXPECT_FALSE(shots->TakePicture(nullptr, whole->width - 2, 0, 4, 4)) << "beyond the edge";
}

}  // namespace
}  // namespace zavrik
