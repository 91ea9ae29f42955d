/*
 * Checks where rectangles end up on a 1080 by 1920 screen for given anchors, pivots, offsets and
 * canvas scales. JSON gives the rectangles in canvas units with y pointing up, while the bounds
 * compared here are in screen pixels measured from the top left with y pointing down. After a
 * change of screen size the canvas is laid out again before the bounds are read.
 */
#include "UiFixture.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/Image.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct LayoutTest : UiFixture {};

void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}
}  // namespace

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceRectanglesOnScreen) {
    GameObject* c = Build(CanvasJson("c", 0, R"(
        {"name": "topLeft", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [10, -20], "size": [200, 100]}},
        {"name": "centre", "rect": {"size": [100, 50]}},
        {"name": "stretch", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -60], "pos": [0, 10]},
         "children": [{"name": "inner", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [50, 50]}}]}
    )"));
    // Anchored at the top left, the position (10, -20) means 20 pixels down from the top edge.
    ExpectRect(ScreenBounds(*c->Find("topLeft")->GetComponent<RectTransform>()), 10, 20, 200, 100);
    // The default anchors and pivot are central: 540 - 50 = 490 and 960 - 25 = 935.
    ExpectRect(ScreenBounds(*c->Find("centre")->GetComponent<RectTransform>()), 490, 935, 100, 50);
    // 20 px margins left/right, 30 top/bottom, moved up by 10.
    ExpectRect(ScreenBounds(*c->Find("stretch")->GetComponent<RectTransform>()), 20, 20, 1040, 1860);
    // The bottom right corner of the parent is at (20 + 1040, 20 + 1860) = (1060, 1880), and the
    // 50-pixel square sits inside it.
    ExpectRect(ScreenBounds(*c->Find("stretch/inner")->GetComponent<RectTransform>()), 1010, 1830, 50, 50);
}

TEST_F(LayoutTest, ScalerMatchesWidthOrHeightAndAnchoredPositionsSurviveAScreenChange) {
    GameObject* c = Build(R"({"name": "c", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [750, 1334], "matchWidthOrHeight": 0}],
        "children": [{"name": "corner", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "pos": [-10, -10], "size": [100, 100]}}]})");
    auto* canvas = c->GetComponent<Canvas>();
    auto* scaler = c->GetComponent<CanvasScaler>();
    // Matching the width gives 1080 / 750 = 1.44, whatever the height.
    EXPECT_NEAR(canvas->scaleFactor(), 1080.0f / 750.0f, 1e-4);
    EXPECT_NEAR(canvas->CanvasSize().y, 1920 / (1080.0f / 750.0f), 0.01f);
    auto* corner = c->Find("corner")->GetComponent<RectTransform>();
    canvas->Layout();
    // The margin of 10 becomes 14.4 pixels and the size of 100 becomes 144.
    ExpectRect(ScreenBounds(*corner), 1080 - 14.4f - 144, 14.4f, 144, 144);

    scaler->matchWidthOrHeight = 1;
    // Setting the field is enough: the factor follows without a new layout, now from the height,
    // about 1.439.
    EXPECT_NEAR(canvas->scaleFactor(), 1920.0f / 1334.0f, 1e-4);

    // A taller screen: the corner stays in the corner, its anchored position unchanged.
    scaler->matchWidthOrHeight = 0;
    world.camera().screenSize = {1080, 2400};
    canvas->Layout();
    // The same numbers as before, because the distance is measured from the top and the width has
    // not changed.
    ExpectRect(ScreenBounds(*corner), 1080 - 14.4f - 144, 14.4f, 144, 144);
    EXPECT_NEAR(corner->anchoredPosition().x, -10, 1e-3);
    EXPECT_NEAR(corner->anchoredPosition().y, -10, 1e-3);
}

TEST_F(LayoutTest, OffsetsMoveAStretchedRectangleAndLocalMovesMoveTheWidget) {
    GameObject* c = Build(CanvasJson("c", 0, R"({"name": "content", "rect": {"stretch": true}})"));
    auto* content = c->Find("content")->GetComponent<RectTransform>();
    // Parked one reference width to the right, full size kept.
    content->SetOffsetMin({1334, 0});
    // Both offsets get the same value, so the difference between them, and with it the size, stays
    // the same.
    content->SetOffsetMax({1334, 0});
    EXPECT_NEAR(content->anchoredPosition().x, 1334, 1e-3);
    ExpectRect(ScreenBounds(*content), 1334, 0, 1080, 1920);
    // The Transform is the source of truth: a local move (as a tween does) moves the rectangle.
    content->gameObject()->transform().SetLocalPosition({0, 0, 0});
    ExpectRect(ScreenBounds(*content), 0, 0, 1080, 1920);
    // The offsets read back as zero although only the local position was set, so they must follow
    // the Transform and not a stored copy.
    EXPECT_NEAR(content->offsetMin().x, 0, 1e-3);
}
