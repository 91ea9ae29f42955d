/*
 * Builds canvases from JSON, collects the resulting draw list and checks its order, colours,
 * clipping, geometry and text. Triangle commands refer to a run of indices, which in turn pick
 * vertices, so the checks follow that path to reach a colour or a position. The expected
 * coordinates assume a 1080 by 1920 screen with y growing downwards, whose centre is (540, 960).
 * Text lands in a separate list of the same draw list.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiSprites.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct DrawTest : UiFixture {};

// Screen area covered by a command's triangles, and the centroid of that area.
float Area(const DrawList& l, const DrawCommand& c, Vec2* centroid = nullptr) {
    float total = 0;
    Vec2 acc{};
    for (uint32_t i = 0; i < c.indexCount; i += 3) {
        Vec2 a = l.vertices[l.indices[c.firstIndex + i]].pos,
             b = l.vertices[l.indices[c.firstIndex + i + 1]].pos,
             d = l.vertices[l.indices[c.firstIndex + i + 2]].pos;
        float t = std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        total += t;
        acc += (a + b + d) * (t / 3);
    }
    if (centroid && total > 0) *centroid = acc / total;
    return total;
}

// Returns a pointer into the list, valid only while that list lives and its commands are not
// changed; null means there are no triangles.
const DrawCommand* FirstTriangles(const DrawList& l) {
    for (auto& c : l.commands)
        if (c.kind == DrawCommand::Kind::Triangles) return &c;
    return nullptr;
}
}  // namespace

TEST_F(DrawTest, CanvasesDrawBySortOrderAboveTheWorldAndSiblingsInChildOrder) {
    // The canvas with the higher order is built first, so creation order alone would give the
    // wrong result.
    Build(CanvasJson("high", 5, R"({"name": "h", "components": [{"type": "Image", "color": "#FF0000"}]})"));
    Build(CanvasJson("low", 0, R"({"name": "a", "components": [{"type": "Image", "color": "#00FF00"}]},
                                  {"name": "b", "components": [{"type": "Image", "color": "#0000FF"}]})"));
    Build(R"({"name": "overlay", "components": [{"type": "Canvas", "sortingOrder": -3}],
              "children": [{"name": "o", "components": [{"type": "Image", "color": "#FFFFFF"}]}]})");
    DrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 4u);
    // Reads the first vertex of the command, which is enough because each image here has a single
    // colour.
    auto colorOf = [&](size_t i) { return l.vertices[l.indices[l.commands[i].firstIndex]].color; };
    EXPECT_EQ(l.commands[0].layer, 1);
    EXPECT_EQ(colorOf(0), Color(0, 1, 0));  // low: a, then b
    EXPECT_EQ(colorOf(1), Color(0, 0, 1));
    // Order 0 gave layer 1 and order 5 gives layer 6: camera canvases draw one layer above their
    // sorting order.
    EXPECT_EQ(l.commands[2].layer, 6);
    EXPECT_EQ(colorOf(2), Color(1, 0, 0));
    EXPECT_EQ(colorOf(3), Color(1, 1, 1));  // overlay above every camera canvas, negative order kept >= 1
    EXPECT_GT(l.commands[3].layer, Canvas::kOverlayLayerBase);
}

TEST_F(DrawTest, GroupsMasksAndActivityShapeWhatIsDrawn) {
    GameObject* c = Build(CanvasJson("c", 0, R"(
        {"name": "faded", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
         "children": [{"name": "img", "components": [{"type": "Image", "color": [1, 1, 1, 0.8]}]}]},
        {"name": "view", "rect": {"size": [200, 200]}, "components": [{"type": "RectMask2D"}],
         "children": [{"name": "row", "rect": {"size": [400, 50]}, "components": [{"type": "Image"}]}]},
        {"name": "hidden", "active": false, "components": [{"type": "Image"}]},
        {"name": "off", "components": [{"type": "Canvas", "overrideSorting": true}],
         "children": [{"name": "x", "components": [{"type": "Image"}]}]}
    )"));
    // Switching off a nested canvas must drop its child image too, although both objects stay
    // active.
    c->Find("off")->GetComponent<Canvas>()->SetEnabled(false);
    DrawList l = Draw();
    // Only the faded image and the row remain: the mask object has no image of its own, one object
    // is inactive and one canvas is off.
    ASSERT_EQ(l.commands.size(), 2u);
    // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(l.vertices[l.indices[l.commands[0].firstIndex]].color.a, 0.4f, 1e-5);
    const DrawCommand& row = l.commands[1];
    EXPECT_TRUE(row.clip);
    // The clip is the 200-wide mask, not the 400-wide row: 540 - 100 = 440.
    EXPECT_NEAR(row.clipX, 440, 0.01f);
    EXPECT_NEAR(row.clipW, 200, 0.01f);
    EXPECT_FALSE(l.commands[0].clip);
}

TEST_F(DrawTest, FilledImagesCoverTheirFractionFromTheirOrigin) {
    struct Case {
        const char* method;
        int origin;
        float amount;
        bool clockwise;
        float expectArea;  // fraction of the rectangle
        int quadrant;      // where the centroid lies: 0 any, 1 left, 2 right, 3 lower-left (screen)
    };
    // The area alone cannot tell which side is filled, so cases where that matters also name a
    // side. For example, a clockwise quarter of Radial360 from origin 0 must cover 10000 of 40000
    // square pixels and have its centroid at the lower left.
    const Case cases[] = {
        {"Horizontal", 0, 0.5f, true, 0.5f, 1},    {"Horizontal", 1, 0.25f, true, 0.25f, 2},
        {"Vertical", 0, 0.5f, true, 0.5f, 0},      {"Radial360", 0, 0.25f, true, 0.25f, 3},
        {"Radial360", 0, 0.125f, true, 0.125f, 3}, {"Radial360", 0, 0.25f, false, 0.25f, 0},
        {"Radial360", 0, 1.0f, true, 1.0f, 0},     {"Radial90", 0, 0.5f, true, 0.5f, 0},
        {"Radial180", 0, 1.0f, true, 1.0f, 0},     {"Radial180", 0, 0.5f, true, 0.5f, 1},
        {"Radial360", 2, 0.0f, true, 0.0f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.method) + " origin " + std::to_string(k.origin) + " amount " +
                     std::to_string(k.amount) + (k.clockwise ? " cw" : " ccw"));
        std::string img =
            std::string(
                R"({"name": "bar", "rect": {"size": [200, 200]}, "components": [{"type": "Image", "imageType": "Filled", "fillMethod": ")") +
            k.method + R"(", "fillOrigin": )" + std::to_string(k.origin) + R"(, "fillAmount": )" +
            std::to_string(k.amount) + R"(, "fillClockwise": )" + (k.clockwise ? "true" : "false") + "}]}";
        GameObject* c = Build(CanvasJson("c", 0, img));
        DrawList l = Draw();
        const DrawCommand* cmd = FirstTriangles(l);
        // An empty fill must leave out the command altogether rather than emit triangles without
        // area.
        if (k.expectArea == 0) {
            EXPECT_EQ(cmd, nullptr);
        } else {
            ASSERT_NE(cmd, nullptr);
            Vec2 centroid;
            EXPECT_NEAR(Area(l, *cmd, &centroid) / (200 * 200), k.expectArea, 1e-3);
            if (k.quadrant == 1) {
                EXPECT_LT(centroid.x, 540);
            }
            if (k.quadrant == 2) {
                EXPECT_GT(centroid.x, 540);
            }
            if (k.quadrant == 3) {
                // Left of the centre and below it, since a larger y is further down the screen.
                EXPECT_LT(centroid.x, 540);
                EXPECT_GT(centroid.y, 960);
            }
        }
        // The bar has to be gone before the next case, because FirstTriangles takes the first
        // command it meets and could otherwise measure the old one. The step lets the destruction
        // take effect.
        GameObject::Destroy(c);
        world.Step(kFrame);
    }
}

TEST_F(DrawTest, SpritesComeThroughTheLookupAndSlicedImagesKeepTheirBorders) {
    Sprite frame{"ui/frame", 7, 0, 0, 1, 1, 64, 64, {0.5f, 0.5f}, 16, 16, 16, 16, false};
    // The lookup captures the local sprite by reference and hands out its address, so it must not
    // be used after this test's scope ends. Other names yield null.
    world.Get<UiSprites>().SetLookup(
        [&](std::string_view n) -> const Sprite* { return n == "ui/frame" ? &frame : nullptr; });
    GameObject* c = Build(CanvasJson("c", 0, R"(
        {"name": "panel", "rect": {"size": [300, 100]}, "components": [{"type": "Image", "sprite": "ui/frame", "imageType": "Sliced"}]},
        {"name": "icon", "components": [{"type": "Image", "sprite": "ui/frame", "nativeSize": true}]},
        {"name": "missing", "components": [{"type": "Image", "sprite": "ui/nothing"}]}
    )"));
    DrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 3u);
    EXPECT_EQ(l.commands[0].texture, 7u);
    EXPECT_EQ(l.commands[0].indexCount, 54u);  // nine quads
    // The second column of vertices sits one border (16 units) inside the left edge.
    EXPECT_NEAR(l.vertices[1].pos.x - l.vertices[0].pos.x, 16, 1e-3);
    // A border of 16 in a 64-wide sprite ends at 16 / 64 = 0.25 of the texture. Plain stretching
    // would put that column 75 units in on the 300-wide panel instead of 16.
    EXPECT_NEAR(l.vertices[1].uv.x, 0.25f, 1e-5);
    // The native size comes from the sprite's 64 by 64 and replaces the default size of the
    // rectangle.
    EXPECT_EQ(c->Find("icon")->GetComponent<RectTransform>()->sizeDelta, Vec2(64, 64));
    EXPECT_EQ(l.commands[2].texture, 0u) << "an unknown sprite draws a plain quad";
}

TEST_F(DrawTest, TextMeasuresWithoutARendererAndBestFitShrinks) {
    GameObject* c = Build(CanvasJson("c", 0, R"(
        {"name": "label", "rect": {"size": [100, 40]}, "components": [{"type": "Text", "text": "Hello world!", "fontSize": 30, "bestFit": true}]}
    )"));
    auto* t = c->Find("label")->GetComponent<Text>();
    // Twelve characters at 0.55 of the font size give 12 * 30 * 0.55 = 198, nearly twice the
    // 100-wide label, so best fit has something to shrink.
    EXPECT_NEAR(t->preferredWidth(), 12 * 30 * 0.55f, 1e-3);
    // The widest line sets the width, here the four characters of the second line: 22. The height
    // counts both lines at 1.2 times the size: 24.
    EXPECT_NEAR(t->Measure("ab\nabcd", 10).x, 4 * 10 * 0.55f, 1e-3);
    EXPECT_NEAR(t->Measure("ab\nabcd", 10).y, 2 * 10 * 1.2f, 1e-3);
    EXPECT_NEAR(t->Measure("héllo", 10).x, 5 * 10 * 0.55f, 1e-3) << "characters, not bytes";
    EXPECT_LT(t->DrawnFontSize(), 30);
    // Twelve characters fit into 100 up to a size of about 15.15, as 100 / (12 * 0.55) shows.
    EXPECT_LE(t->Measure(t->text, t->DrawnFontSize()).x, 100);
    DrawList l = Draw();
    ASSERT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(l.texts[0].text, "Hello world!");
    // The text entry starts at the left edge of the centred label: 540 - 100 / 2 = 490.
    EXPECT_NEAR(l.texts[0].x, 490, 0.01f);
}
