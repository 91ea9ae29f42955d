/*
 * Checks the atlas packer from its single steps up to whole folder runs. The step tests build
 * images in memory and look at placement, edge extrusion, colour bleeding and the lookup of sprite
 * settings. The folder tests write SVG, JSON and CSS files to a temporary directory, run the
 * packer with the external rsvg-convert program, and read back the JSON and PNG it leaves; without
 * that program they are skipped. Placed sprites point to their source images, so the images must
 * outlive the pages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "AtlasPacker.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using namespace zavrik::atlaspack;
namespace fs = std::filesystem;

namespace {

// Makes an opaque image of one colour, four bytes per pixel in the order red, green, blue, alpha.
Image Solid(const std::string& name, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    Image img;
    img.name = name;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed before the next
// statement reads the file or sets its time.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Splits PATH at colons and returns the first folder entry that holds the program. An unset PATH
// is treated as empty, and an empty result tells the caller to skip its test.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        fs::path p = fs::path(dir) / program;
        if (fs::exists(p)) return p.string();
    }
    return {};
}

// The viewBox equals the pixel size, so one unit in the body is one pixel at scale 1.
std::string Svg(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" +
           body + "</svg>";
}

}  // namespace

TEST(AtlasPacker, PacksWithoutOverlapInsideThePageAndSplitsOnlyWhenNeeded) {
    struct Case {
        int count, minSide, maxSide, maxSize, padding;
    } cases[] = {{1, 10, 10, 2048, 2}, {40, 4, 120, 2048, 2}, {60, 20, 200, 512, 1}, {30, 100, 250, 512, 2}};
    // A fixed seed gives the same sprite sizes on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        std::uniform_int_distribution<int> side(c.minSide, c.maxSide);
        std::vector<Image> images;
        long area = 0;
        for (int i = 0; i < c.count; ++i) {
            images.push_back(Solid("s" + std::to_string(i), side(rng), side(rng), 0, 0, 0));
            // Each sprite is counted with its padding on both sides: 10 by 10 with padding 2 takes
            // 14 * 14 = 196 pixels.
            area += long(images.back().width + 2 * c.padding) * (images.back().height + 2 * c.padding);
        }
        auto pages = Pack(images, c.padding, c.maxSize);
        size_t placed = 0;
        for (const auto& page : pages) {
            ASSERT_LE(page.width, c.maxSize);
            ASSERT_LE(page.height, c.maxSize);
            for (size_t a = 0; a < page.sprites.size(); ++a) {
                const auto& pa = page.sprites[a];
                // The padding ring stays inside the page.
                EXPECT_GE(pa.x - c.padding, 0);
                EXPECT_GE(pa.y - c.padding, 0);
                EXPECT_LE(pa.x + pa.image->width + c.padding, page.width);
                EXPECT_LE(pa.y + pa.image->height + c.padding, page.height);
                for (size_t b = a + 1; b < page.sprites.size(); ++b) {
                    const auto& pb = page.sprites[b];
                    // Both sprites keep their own ring, so neighbours are at least twice the
                    // padding apart. With padding 2, a sprite 10 wide at x = 2 ends at 12, and the
                    // next one beside it may start at 16, since 12 + 2 <= 16 - 2. Being apart on
                    // one axis is enough.
                    bool apart = pa.x + pa.image->width + c.padding <= pb.x - c.padding ||
                                 pb.x + pb.image->width + c.padding <= pa.x - c.padding ||
                                 pa.y + pa.image->height + c.padding <= pb.y - c.padding ||
                                 pb.y + pb.image->height + c.padding <= pa.y - c.padding;
                    EXPECT_TRUE(apart) << pa.image->name << " overlaps " << pb.image->name;
                }
            }
            placed += page.sprites.size();
        }
        // Splitting into several pages must not lose or repeat a sprite, so the total over the
        // pages is compared.
        EXPECT_EQ(placed, images.size());
        // One page is demanded only when the sprites fill less than half of the largest page. The
        // 30 large sprites never get here: even at 100 by 100 they need 30 * 104 * 104 = 324480
        // pixels, more than the 262144 of a 512 page. The single 10 by 10 sprite does, and its
        // page must stay below 2 * 196 + 16 * 2048 = 33160 pixels.
        if (area * 2 < long(c.maxSize) * c.maxSize) {
            EXPECT_EQ(pages.size(), 1u) << c.count << " sprites should fit on one page";
            // The page is shrunk to the content, not left at full size.
            EXPECT_LT(long(pages[0].width) * pages[0].height, area * 2 + 16L * c.maxSize);
        }
    }
}

TEST(AtlasPacker, RejectsAnImageLargerThanAPage) {
    std::vector<Image> images{Solid("huge", 300, 20, 0, 0, 0)};
    EXPECT_THROW(Pack(images, 2, 256), std::runtime_error);
    // The exact fit: 300 pixels of width plus 2 of padding at each side make 304.
    EXPECT_NO_THROW(Pack(images, 2, 304));
}

TEST(AtlasPacker, ExtrudesEdgesIntoThePaddingAndKeepsNeighboursApart) {
    Image red = Solid("red", 3, 2, 255, 0, 0);
    red.rgba[0 * 4 + 1] = 200;  // top-left pixel yellowish, to see which pixel is copied where
    Image blue = Solid("blue", 2, 2, 0, 0, 255);
    // With padding 2, red covers x 2 to 4 and its ring reaches from 0 to 6, while blue starts at
    // 11 and its ring at 9. Columns 7 and 8 belong to neither and must stay clear.
    Page page{20, 8, {{&red, 2, 2}, {&blue, 11, 2}}};
    auto px = Compose(page, 2);
    auto at = [&](int x, int y) {
        // The 20 is the page width given above; pixels lie row by row, four bytes each.
        size_t i = (size_t(y) * 20 + size_t(x)) * 4;
        return std::array<int, 4>{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 200, 0, 255}));  // corner copies the corner pixel
    EXPECT_EQ(at(1, 2), (std::array<int, 4>{255, 200, 0, 255}));  // left edge copies the first column
    EXPECT_EQ(at(6, 5), (std::array<int, 4>{255, 0, 0, 255}));    // bottom-right ring
    EXPECT_EQ(at(7, 3), (std::array<int, 4>{0, 0, 0, 0}));        // beyond the ring stays clear
    EXPECT_EQ(at(9, 2), (std::array<int, 4>{0, 0, 255, 255}));    // blue's own ring
    EXPECT_EQ(at(8, 2), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(AtlasPacker, BleedsColourIntoClearPixelsWithoutChangingAlpha) {
    Image img = Solid("dot", 4, 1, 10, 20, 30);
    // Clears colour and alpha of pixels 1 to 3, leaving pixel 0 as the one source of colour.
    for (int x = 1; x < 4; ++x) std::fill_n(&img.rgba[size_t(x) * 4], 4, 0);
    // Each pass carries the colour one pixel further, so pixels 1 and 2 are filled and pixel 3
    // stays black. The alpha must remain 0: the colour is there for texture filtering, which would
    // otherwise mix black into the sprite's edge.
    BleedColour(img, 2);
    EXPECT_EQ(img.rgba[4], 10);
    EXPECT_EQ(img.rgba[4 + 2], 30);
    EXPECT_EQ(img.rgba[8 + 1], 20);
    EXPECT_EQ(img.rgba[12], 0);  // two passes reach two pixels only
    for (int x = 1; x < 4; ++x) EXPECT_EQ(img.rgba[size_t(x) * 4 + 3], 0);
}

TEST(AtlasPacker, VariantSettingsFallBackToTheBaseSpriteThenToTheDefaults) {
    TempDir dir;
    Write(
        dir.File("sprites.json"),
        R"({"*": {"scale": 2, "pivot": [0.5, 0]}, "body": {"size": [40, 30]}, "body@red": {"border": [1,2,3,4]}})");
    auto all = ReadSettings(dir.File("sprites.json"));
    // The result is merged from three entries: the border from "body@red" itself, the size from
    // "body" and the pivot from "*".
    SpriteSettings red = SettingsFor(all, "body@red");
    EXPECT_EQ(red.width, 40);
    EXPECT_EQ(red.height, 30);
    EXPECT_FALSE(red.scale.has_value());  // a pixel size from the base wins over the default zoom
    EXPECT_EQ(red.pivot, (std::array<double, 2>{0.5, 0}));
    EXPECT_EQ(red.border, (std::array<int, 4>{1, 2, 3, 4}));
    // "tail" has no entry of its own, so it gets just what "*" sets.
    SpriteSettings other = SettingsFor(all, "tail");
    EXPECT_EQ(other.scale, 2.0);
    EXPECT_FALSE(other.border.has_value());
}

TEST(AtlasPacker, MalformedSettingsAreRejectedNamingTheFile) {
    const char* bad[] = {
        "{",                                    // not JSON
        "[1, 2]",                               // not an object
        R"({"a": {"scale": -1}})",              // bad zoom
        R"({"a": {"size": [10]}})",             // short size
        R"({"a": {"border": [1, 2, 3]}})",      // short border
        R"({"a": {"border": [1, 2, 3, -4]}})",  // negative border
        R"({"a": {"pivot": "middle"}})",        // pivot not a pair
        R"({"a": {"scale": 2, "width": 10}})",  // both ways of sizing
        R"({"a": {"colour": "red"}})",          // unknown setting (likely a typo)
    };
    TempDir dir;
    for (const char* text : bad) {
        Write(dir.File("sprites.json"), text);
        try {
            // Errors must arrive as std::runtime_error. A parse error of the JSON library is not
            // derived from it, so one that got through unconverted would fail the test as an
            // unexpected exception.
            ReadSettings(dir.File("sprites.json"));
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("sprites.json"), std::string::npos) << e.what();
        }
    }
}

TEST(AtlasPacker, RunsAFolderEndToEndAndRerendersOnlyWhatChanged) {
    std::string rsvg = FindOnPath("rsvg-convert");
    if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed";
    TempDir dir;
    fs::path src = fs::path(dir.path) / "icons";
    fs::create_directories(src);
    Write((src / "box.svg").string(),
          Svg(20, 10, "<rect class=\"fill\" width=\"20\" height=\"10\" fill=\"#00ff00\"/>"));
    Write((src / "dot.svg").string(), Svg(8, 8, "<circle cx=\"4\" cy=\"4\" r=\"4\" fill=\"#0000ff\"/>"));
    Write((src / "sprites.json").string(), R"({"box": {"scale": 2, "border": [4, 4, 4, 4], "pivot": [0, 1]},
                                              "dot": {"size": [16, 16]}})");
    Write((src / "red.css").string(), ".fill { fill: #ff0000; }");
    // The variant is limited to "box", which is why three sprites come out: box, dot and box@red.
    Write((src / "variants.json").string(), R"({"red": {"stylesheet": "red.css", "sprites": ["box"]}})");

    Options o;
    o.source = src.string();
    o.outDir = dir.File("out");
    o.workDir = dir.File("work");
    o.rsvg = rsvg;
    ASSERT_EQ(atlaspack::Run(o), 1);

    std::ifstream in(dir.File("out/icons.json"));
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["atlas"], "icons");
    EXPECT_EQ(j["image"], "icons.png");
    ASSERT_EQ(j["sprites"].size(), 3u);
    const auto& box = j["sprites"]["box"];
    // The SVG is 20 by 10 and its scale is 2, hence 40 by 20.
    EXPECT_EQ(box["w"], 40);
    EXPECT_EQ(box["h"], 20);
    EXPECT_EQ(box["border"], nlohmann::json::parse("[4,4,4,4]"));
    EXPECT_EQ(box["pivot"], nlohmann::json::parse("[0.0,1.0]"));
    EXPECT_EQ(j["sprites"]["dot"]["w"], 16);
    EXPECT_EQ(j["sprites"]["box@red"]["h"], 20);  // the variant inherits the base size
    EXPECT_FALSE(j["sprites"].contains("dot@red"));

    int w = 0, h = 0, n = 0;
    // Asking for four channels gives four bytes per pixel whatever the PNG holds, which the index
    // in centre relies on.
    unsigned char* px = stbi_load(dir.File("out/icons.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, j["width"].get<int>());
    EXPECT_EQ(h, j["height"].get<int>());
    // Samples the middle of a sprite, away from the smoothed edge of the circle and the border of
    // the box.
    auto centre = [&](const nlohmann::json& s) {
        int x = s["x"].get<int>() + s["w"].get<int>() / 2, y = s["y"].get<int>() + s["h"].get<int>() / 2;
        const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(centre(box), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(centre(j["sprites"]["box@red"]), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(centre(j["sprites"]["dot"]), (std::array<int, 4>{0, 0, 255, 255}));
    // centre reads px through its capture, so the pixels are released after its last use.
    stbi_image_free(px);

    // Touch one SVG: only its rasters are made again.
    auto dotRaster = fs::path(o.workDir) / "icons" / "dot.png";
    auto boxRaster = fs::path(o.workDir) / "icons" / "box.png";
    // File times are set by hand so that the test needs no waiting: inputs 61 minutes old, rasters
    // 60, and the edited box.svg 59. The box raster is then older than its source and the dot
    // raster newer than all its inputs. The shared JSON and CSS files are put back too, or they
    // would count as changed.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* input : {"box.svg", "dot.svg", "sprites.json", "red.css", "variants.json"})
        fs::last_write_time(src / input, old - std::chrono::minutes(1));
    fs::last_write_time(dotRaster, old);
    fs::last_write_time(boxRaster, old);
    Write((src / "box.svg").string(),
          Svg(20, 10, "<rect class=\"fill\" width=\"20\" height=\"10\" fill=\"#ffffff\"/>"));
    fs::last_write_time(src / "box.svg", old + std::chrono::minutes(1));
    ASSERT_EQ(atlaspack::Run(o), 1);
    // An unchanged time shows that the dot raster was not written again, even with the same
    // content.
    EXPECT_EQ(fs::last_write_time(dotRaster), old);
    EXPECT_GT(fs::last_write_time(boxRaster), old);
}

TEST(AtlasPacker, FolderMistakesAreReportedNotPacked) {
    std::string rsvg = FindOnPath("rsvg-convert");
    if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed";
    // An empty sprites or variants text means that the file is not written at all. In the border
    // case the two 3s add up to 6 on a sprite 4 pixels in size, which leaves no middle.
    struct Case {
        const char* what;
        std::string svg, sprites, variants;
        const char* message;
    } cases[] = {
        {"broken svg", "<svg", "", "", "rsvg-convert failed"},
        {"settings for a missing svg", Svg(4, 4, ""), R"({"ghost": {"scale": 1}})", "",
         "\"ghost\" has no SVG"},
        {"border wider than the sprite", Svg(4, 4, ""), R"({"a": {"border": [3, 0, 3, 0]}})", "",
         "larger than the sprite"},
        {"variant without stylesheet file", Svg(4, 4, ""), "", R"({"red": "none.css"})", "does not exist"},
        {"variant naming a missing svg", Svg(4, 4, ""), "",
         R"({"red": {"stylesheet": "a.svg", "sprites": ["b"]}})", "which has no SVG"},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps the files and output of one mistake out of the next.
        TempDir dir;
        fs::path src = fs::path(dir.path) / "x";
        fs::create_directories(src);
        Write((src / "a.svg").string(), c.svg);
        if (!c.sprites.empty()) Write((src / "sprites.json").string(), c.sprites);
        if (!c.variants.empty()) Write((src / "variants.json").string(), c.variants);
        // The members are filled by position, so a change to their order in Options must be
        // repeated here.
        Options o{src.string(), "", dir.File("out"), dir.File("work"), rsvg};
        try {
            atlaspack::Run(o);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The atlas takes its name from the source folder "x". A mistake must be found before the
        // picture is written, so that no partial atlas is left behind.
        EXPECT_FALSE(fs::exists(dir.File("out/x.png"))) << c.what;
    }
}
