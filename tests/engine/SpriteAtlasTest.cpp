#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Log.h"
#include "engine/SpriteAtlas.h"
#include "test_support/TempDir.h"

using namespace zavrik;
namespace fs = std::filesystem;

namespace {

// Hands out texture handles for the paths it is told about; anything else fails to load.
class FakeRenderer : public IRenderer {
  public:
    // Keys must equal the path the atlas builds for an image, which is why the tests fill this
    // with dir.File(...) rather than the bare name from the JSON. Entries may be added after the
    // atlas is constructed, because the map is read at load time.
    std::map<std::string, std::pair<int, int>> sizes;  // PNG path -> size
    // Requests in call order, failed ones included, so its size tells both when an image was asked
    // for and whether it was asked for twice.
    std::vector<std::string> loads;

    // The handle is the number of requests so far, which makes it unique per call and never 0, the
    // value that means failure. A failed request uses up a number too: if the first path is
    // unknown and the second is known, the second gets handle 2. On failure width and height are
    // left as the caller set them.
    TextureHandle LoadTexture(const std::string& path, int& width, int& height) override {
        loads.push_back(path);
        auto it = sizes.find(path);
        if (it == sizes.end()) return 0;
        width = it->second.first;
        height = it->second.second;
        return TextureHandle(loads.size());
    }
    Vec2 ScreenSize() const override { return {1280, 720}; }
    Vec2 MeasureText(const std::string&, float, bool) override { return {}; }
    void Present(const DrawList&) override {}
};

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be read as soon as this returns. An existing file is replaced, but parent folders are not
// created.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Border numbers are in the order left, bottom, right, top. The panel uses a different value for
// bottom and top so that a swapped order shows up in the checks.
const char* kUiAtlas = R"({"atlas": "ui", "image": "ui.png", "width": 200, "height": 100, "sprites": {
  "panel": {"x": 2, "y": 2, "w": 96, "h": 96, "pivot": [0.5, 0.5], "border": [28, 20, 28, 24]},
  "coin": {"x": 102, "y": 2, "w": 50, "h": 48, "pivot": [0.25, 0], "border": [0, 0, 0, 0]}}})";

}  // namespace

// Covers the path from description to finished sprite over two pages that share one atlas name, so
// names from both files must end up under the same "ui/" prefix.
TEST(SpriteAtlas, LoadsSpritesWithTextureCoordinatesPivotAndBorder) {
    TempDir dir;
    Write(dir.File("ui.json"), kUiAtlas);
    // A second page of the same atlas, sharing its name.
    Write(dir.File("ui_1.json"), R"({"atlas": "ui", "image": "ui_1.png", "width": 64, "height": 64,
        "sprites": {"star": {"x": 0, "y": 32, "w": 32, "h": 32}}})");
    // A file that is not a description is passed over, so the folder counts 2 and not 3.
    Write(dir.File("notes.txt"), "not an atlas");
    FakeRenderer renderer;
    renderer.sizes[dir.File("ui.png")] = {200, 100};
    renderer.sizes[dir.File("ui_1.png")] = {64, 64};
    SpriteAtlas atlas(&renderer);
    EXPECT_EQ(atlas.LoadFolder(dir.path), 2);

    const Sprite* coin = atlas.Find("ui/coin");
    ASSERT_FALSE(coin->placeholder);
    EXPECT_EQ(coin->name, "ui/coin");
    // Texture coordinates are pixel edges divided by the page size, with v growing along y. For
    // the coin, u runs from 102/200 = 0.51 to (102+50)/200 = 0.76 and v from 2/100 = 0.02 to
    // (2+48)/100 = 0.5.
    EXPECT_FLOAT_EQ(coin->u0, 102.f / 200);
    EXPECT_FLOAT_EQ(coin->v0, 2.f / 100);
    EXPECT_FLOAT_EQ(coin->u1, 152.f / 200);
    EXPECT_FLOAT_EQ(coin->v1, 50.f / 100);
    EXPECT_EQ(coin->width, 50);
    EXPECT_EQ(coin->height, 48);
    EXPECT_FLOAT_EQ(coin->pivot.x, 0.25f);
    EXPECT_FLOAT_EQ(coin->pivot.y, 0);

    const Sprite* panel = atlas.Find("ui/panel");
    // Sprites on one page share its texture, while the star below comes from another image and
    // needs another handle.
    EXPECT_EQ(panel->texture, coin->texture);
    EXPECT_EQ(panel->borderLeft, 28);
    EXPECT_EQ(panel->borderBottom, 20);
    EXPECT_EQ(panel->borderRight, 28);
    EXPECT_EQ(panel->borderTop, 24);

    const Sprite* star = atlas.Find("ui/star");
    EXPECT_NE(star->texture, coin->texture);
    EXPECT_FLOAT_EQ(star->v0, 0.5f);
    EXPECT_FLOAT_EQ(star->pivot.x, 0.5f);  // default pivot is the centre
    // Names are sorted and not in file order: the JSON lists the panel before the coin.
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"ui/coin", "ui/panel", "ui/star"}));
    // Looking a name up again gives the same object, so callers may keep the pointer.
    EXPECT_EQ(atlas.Find("ui/coin"), coin);
}

// Three descriptions refer to two images. The order of the checks matters: everything that must
// work without an image is asked before the first Find.
TEST(SpriteAtlas, LoadsAPageImageOnTheFirstLookUpOfOneOfItsSprites) {
    TempDir dir;
    Write(dir.File("ui.json"), kUiAtlas);
    // A second description of the same image, and an image that is larger than its description says.
    Write(dir.File("ui_extra.json"), R"({"atlas": "ui", "image": "ui.png", "width": 200, "height": 100,
        "sprites": {"gem": {"x": 0, "y": 50, "w": 10, "h": 10}}})");
    // This file has no "atlas" key, so its sprites are filed under the file's own stem and the
    // name becomes "fx/spark".
    Write(dir.File("fx.json"), R"({"image": "fx.png", "width": 32, "height": 32,
        "sprites": {"spark": {"x": 16, "y": 16, "w": 16, "h": 16}}})");
    FakeRenderer renderer;
    renderer.sizes[dir.File("ui.png")] = {200, 100};
    renderer.sizes[dir.File("fx.png")] = {64, 64};
    SpriteAtlas atlas(&renderer);
    // Counts description files, whereas PageCount below counts images: ui.json and ui_extra.json
    // name the same one, which gives 3 files but 2 pages.
    ASSERT_EQ(atlas.LoadFolder(dir.path), 3);
    EXPECT_TRUE(renderer.loads.empty());
    EXPECT_EQ(atlas.TextureCount(), 0u);
    EXPECT_EQ(atlas.PageCount(), 2u);
    EXPECT_TRUE(atlas.Has("fx/spark"));  // answered from the descriptions
    EXPECT_EQ(atlas.Names().size(), 4u);
    EXPECT_TRUE(renderer.loads.empty());

    // The first Find on the page triggers the load, and gem and panel then reuse it even though
    // gem was described in the other file.
    const Sprite* coin = atlas.Find("ui/coin");
    EXPECT_EQ(renderer.loads, std::vector<std::string>{dir.File("ui.png")});
    EXPECT_FALSE(coin->placeholder);
    const Sprite* gem = atlas.Find("ui/gem");
    const Sprite* panel = atlas.Find("ui/panel");
    EXPECT_EQ(renderer.loads.size(), 1u);  // one image behind both descriptions, loaded once
    EXPECT_EQ(gem->texture, coin->texture);
    EXPECT_EQ(panel->texture, coin->texture);
    EXPECT_EQ(atlas.TextureCount(), 1u);

    // Started after the ui look-ups so that it holds just the lines caused by the fx page.
    log::Capture capture;
    const Sprite* spark = atlas.Find("fx/spark");
    EXPECT_EQ(renderer.loads.size(), 2u);
    EXPECT_TRUE(capture.Contains("using the image size")) << capture.Text();
    // The real image is 64 wide although the description says 32, and the real size wins: 16/64 =
    // 0.25 and 32/64 = 0.5. Dividing by the described width would give 0.5 and 1 and show the
    // wrong part of the image.
    EXPECT_FLOAT_EQ(spark->u0, 16.f / 64);
    EXPECT_FLOAT_EQ(spark->u1, 32.f / 64);
    EXPECT_NE(spark->texture, coin->texture);
    EXPECT_EQ(atlas.TextureCount(), 2u);
}

// Find never gives null for these names, so callers can draw the result unchecked. The placeholder
// is remembered per name, which is what keeps the log to one line however often a frame asks.
TEST(SpriteAtlas, MissingNamesGivePlaceholdersLoggedOncePerName) {
    TempDir dir;
    Write(dir.File("ui.json"), kUiAtlas);
    FakeRenderer renderer;
    renderer.sizes[dir.File("ui.png")] = {200, 100};
    SpriteAtlas atlas(&renderer);
    ASSERT_TRUE(atlas.LoadFile(dir.File("ui.json")));

    log::Capture capture;
    // The second field is a piece of the expected log line. The rows separate an unknown sprite,
    // an unknown atlas, a name without a slash and an empty name.
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {{"ui/nothing", "atlas \"ui\" has no sprite \"nothing\""},
                 {"fx/meteor", "no atlas \"fx\""},
                 {"coin", "not of the form <atlas>/<name>"},
                 {"", "not of the form"}};
    for (const auto& c : cases) {
        capture.Clear();
        const Sprite* s = atlas.Find(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->placeholder) << c.name;
        EXPECT_EQ(s->texture, 0u);
        // A placeholder has a size even though it has no texture, so layout that depends on the
        // width does not collapse to zero.
        EXPECT_GT(s->width, 0);
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
        capture.Clear();
        EXPECT_EQ(atlas.Find(c.name), s);  // same object, no second line
        EXPECT_EQ(capture.Text(), "");
        // Has keeps reporting false after Find has created a placeholder under that name.
        EXPECT_FALSE(atlas.Has(c.name));
    }
    EXPECT_TRUE(atlas.Has("ui/coin"));

    // Loading the atlas later turns the placeholder handed out before into the real sprite at once.
    const Sprite* early = atlas.Find("fx/meteor");
    // The pointer in early is checked right after LoadFile with no further Find, so the sprite has
    // to be filled in place and its image loaded at once. That is why the image size is registered
    // before the file is loaded.
    Write(dir.File("fx.json"), R"({"image": "fx.png", "width": 32, "height": 32,
        "sprites": {"meteor": {"x": 0, "y": 0, "w": 16, "h": 16}}})");
    renderer.sizes[dir.File("fx.png")] = {32, 32};
    ASSERT_TRUE(atlas.LoadFile(dir.File("fx.json")));
    EXPECT_FALSE(early->placeholder);
    EXPECT_NE(early->texture, 0u);
    EXPECT_EQ(early->width, 16);
    EXPECT_EQ(atlas.Find("fx/meteor"), early);
}

// A description is taken whole or not at all: a rejected file must leave no names behind and
// request no image.
TEST(SpriteAtlas, RejectsMalformedAtlasFilesNamingTheFile) {
    // Some rows are well formed but break a range rule. A sprite at x 8 with width 4 ends at 12 on
    // a page of 10, and left and right borders of 3 + 3 = 6 do not fit a width of 4. In the last
    // row a good sprite comes before the bad one, so it would be left over if sprites were added
    // while parsing.
    const char* bad[] = {
        "",
        "{ not json",
        "[]",
        R"({"width": 10, "height": 10, "sprites": {}})",                                 // no image
        R"({"image": "a.png", "width": 0, "height": 10, "sprites": {}})",                // empty size
        R"({"image": "a.png", "width": 10, "height": 10})",                              // no sprites
        R"({"image": "a.png", "width": 10, "height": 10, "sprites": []})",               // wrong type
        R"({"image": "a.png", "width": 10, "height": 10, "sprites": {"s": {"x": 0}}})",  // rect missing
        R"({"image": "a.png", "width": 10, "height": 10, "sprites": {"s": {"x": 8, "y": 0, "w": 4, "h": 4}}})",
        R"({"image": "a.png", "width": 10, "height": 10, "sprites": {"s": {"x": -1, "y": 0, "w": 4, "h": 4}}})",
        R"({"image": "a.png", "width": 10, "height": 10, "sprites": {"s": {"x": 0, "y": 0, "w": 4.5, "h": 4}}})",
        R"({"image": "a.png", "width": 10, "height": 10,
            "sprites": {"s": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [3, 0, 3, 0]}}})",
        R"({"image": "a.png", "width": 10, "height": 10,
            "sprites": {"s": {"x": 0, "y": 0, "w": 4, "h": 4, "pivot": [0.5]}}})",
        R"({"image": "a.png", "width": 10, "height": 10,
            "sprites": {"ok": {"x": 0, "y": 0, "w": 4, "h": 4}, "s": "oops"}})",
    };
    TempDir dir;
    for (const char* text : bad) {
        // The same path is overwritten for each row, while the renderer and the atlas are new, so
        // no names or loads carry over from the row before.
        Write(dir.File("broken.json"), text);
        FakeRenderer renderer;
        // The image itself would load, so a rejection can come only from the text.
        renderer.sizes[dir.File("a.png")] = {10, 10};
        SpriteAtlas atlas(&renderer);
        log::Capture capture;
        EXPECT_FALSE(atlas.LoadFile(dir.File("broken.json"))) << text;
        EXPECT_TRUE(capture.Contains(dir.File("broken.json"))) << capture.Text();
        EXPECT_TRUE(renderer.loads.empty()) << text;  // nothing half-loaded
        EXPECT_TRUE(atlas.Names().empty()) << text;
    }
}

// An unreadable image is a fault of the page, found at the first look-up and then remembered for
// its other sprites.
TEST(SpriteAtlas, AnImageThatWillNotLoadLeavesPlaceholdersAndAMissingFolderIsHarmless) {
    TempDir dir;
    Write(dir.File("ui.json"), kUiAtlas);
    FakeRenderer renderer;  // knows no PNG
    SpriteAtlas atlas(&renderer);
    log::Capture capture;
    // Succeeds because the description is valid; the image has not been requested yet.
    EXPECT_TRUE(atlas.LoadFile(dir.File("ui.json")));
    EXPECT_TRUE(atlas.Has("ui/coin"));  // not known to be broken until it is needed
    EXPECT_TRUE(atlas.Find("ui/coin")->placeholder);
    EXPECT_TRUE(capture.Contains("cannot load the image"));
    // The failed load changes the answer: Has was true for the same name before Find.
    EXPECT_FALSE(atlas.Has("ui/coin"));
    // Emptied so that the next look-up, on another sprite of the same page, can be shown to log
    // nothing.
    capture.Clear();
    EXPECT_TRUE(atlas.Find("ui/panel")->placeholder);
    EXPECT_EQ(renderer.loads.size(), 1u);  // a failed image is not tried again
    EXPECT_EQ(capture.Text(), "");

    // Reported in the log and by a count of 0, not by a crash or an exception.
    EXPECT_EQ(atlas.LoadFolder(dir.File("no-such-folder")), 0);
    EXPECT_TRUE(capture.Contains("does not exist"));
}

// Checks that the packer's output and the atlas reader agree on the format, which handwritten JSON
// cannot show.
TEST(SpriteAtlas, LoadsWhatThePackerMakesOfTwoSvgs) {
    // The shell's command -v returns a non-zero status when the program is not found.
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed";
    std::string packer = std::string(ZAVRIK_BINARY_DIR) + "/tools/atlaspack/zavrik-atlaspack";
    if (!fs::exists(packer)) GTEST_SKIP() << "the packer is not built";
    TempDir dir;
    // Creates the nested folders first, since Write cannot open a file in a folder that does not
    // exist.
    fs::create_directories(dir.File("src/icons"));
    Write(
        dir.File("src/icons/square.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><rect width="30" height="20" fill="red"/></svg>)");
    Write(
        dir.File("src/icons/round.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5"/></svg>)");
    // Only the square has an entry here; the round sprite is packed without one.
    Write(dir.File("src/icons/sprites.json"), R"({"square": {"pivot": [0.5, 0], "border": [5, 5, 5, 5]}})");
    std::string cmd = packer + " " + dir.File("src/icons") + " --out " + dir.File("atlases") + " --work " +
                      dir.File("work") + " > " + dir.File("log.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    FakeRenderer renderer;
    renderer.sizes[dir.File("atlases/icons.png")] = {0, 0};
    // Ask the packer's JSON for the page size so the fake matches the real image.
    {
        std::ifstream in(dir.File("atlases/icons.json"));
        std::stringstream ss;
        ss << in.rdbuf();
        auto text = ss.str();
        // Skips the two quotes, the colon and the space around the key, so for "width" the number
        // starts 5 + 4 = 9 characters after the match; atoi stops at the first character that is
        // not a digit. It depends on the packer writing exactly one space after the colon.
        auto grab = [&](const std::string& key) {
            auto at = text.find("\"" + key + "\": ");
            return std::atoi(text.c_str() + at + key.size() + 4);
        };
        renderer.sizes[dir.File("atlases/icons.png")] = {grab("width"), grab("height")};
    }
    SpriteAtlas atlas(&renderer);
    ASSERT_EQ(atlas.LoadFolder(dir.File("atlases")), 1);
    const Sprite* square = atlas.Find("icons/square");
    const Sprite* round = atlas.Find("icons/round");
    ASSERT_FALSE(square->placeholder);
    ASSERT_FALSE(round->placeholder);
    // Sizes are those declared in the SVGs, so packing neither scales nor pads what the sprite
    // reports.
    EXPECT_EQ(square->width, 30);
    EXPECT_EQ(square->height, 20);
    EXPECT_EQ(round->width, 10);
    EXPECT_FLOAT_EQ(square->pivot.y, 0);
    EXPECT_EQ(square->borderTop, 5);
    // Both icons land on one page and therefore share a texture.
    EXPECT_EQ(square->texture, round->texture);
    EXPECT_LT(square->u0, square->u1);
}
