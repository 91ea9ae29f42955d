// Right-to-left text: runs of one direction in screen order, letters joined by the shaper, and a
// wrapped paragraph whose first line is the one read first.

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/detail/BidiText.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

using detail::BidiRun;

std::string Describe(const std::vector<BidiRun>& runs) {
    std::string out;
    for (const BidiRun& r : runs) out += (out.empty() ? "" : "|") + std::string(r.rtl ? "R:" : "L:") + r.text;
    return out;
}

TEST(BidiText, SplitsALineIntoRunsInScreenOrder) {
    struct Case {
        const char* line;
        const char* runs;
    } cases[] = {
        {"Gold 100", "L:Gold 100"},
        {"שלום 12", "L:12|R:שלום "},
        {"רמה Level 5!", "R:!|L:Level 5|R:רמה "},
        {"(א) ב", "R:(א) ב"},  // one run: the shaper mirrors its brackets
        {"Level: שלב", "L:Level: |R:שלב"},
        {"مرحبا 3 مرات", "R: مرات|L:3|R:مرحبا "},  // each space stays with the word it follows
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(detail::VisualRuns(c.line)), c.runs) << c.line;
    }
    EXPECT_EQ(detail::VisualRuns("מה")[0].script, std::string("Hebr"));
    EXPECT_EQ(detail::VisualRuns("مرحبا")[0].script, std::string("Arab"));
    EXPECT_TRUE(detail::HasRtl("Level שלב"));
    EXPECT_FALSE(detail::HasRtl("Level 5 \xc3\xa9"));
    EXPECT_EQ(Describe(detail::VisualRuns("\xd7\xff")), "L:\xd7\xff") << "malformed text passes as it is";
}

struct ShapedTextTest : ::testing::Test {
    void SetUp() override {
        ZAVRIK_REQUIRE_DISPLAY();
        std::string error;
        sdl = test::OpenWindow(test::SmallWindow(), &error);
        ASSERT_TRUE(sdl) << error;
        ASSERT_TRUE(sdl->renderer().SetFontFile("DejaVuSans-Bold.ttf"))
            << "fonts-dejavu-core covers both scripts";
    }
    TempDir dir;
    test::Window sdl;
};

TEST_F(ShapedTextTest, ArabicLettersAreJoinedAndAWrappedParagraphReadsTopDown) {
    // Joined (initial, medial, final) forms of beh are narrower than four separate ones.
    float one = sdl->renderer().MeasureText("\xd8\xa8", 40, false).x;
    float four = sdl->renderer().MeasureText("\xd8\xa8\xd8\xa8\xd8\xa8\xd8\xa8", 40, false).x;
    EXPECT_LT(four, 4 * one * 0.85f) << one << " " << four;

    // A short word first, then a long one: wrapped, the short word must be on the top line.
    const std::string shortWord = "\xd7\x90", longWord = "\xd7\x91\xd7\x91\xd7\x91\xd7\x91\xd7\x91\xd7\x91";
    float longW = sdl->renderer().MeasureText(longWord, 28, false).x;
    DrawList list;
    list.AddText(
        0, 0,
        TextRun{shortWord + " " + longWord, 28, Color::White(), 5, 5, longW + 8, 120, TextAlign::UpperRight});
    list.Sort();
    sdl->EndFrame(list);
    ASSERT_TRUE(sdl->Screenshot(dir.File("p.png")));
    test::Image img(dir.File("p.png"));
    ASSERT_NE(img.s, nullptr);
    auto inkWidth = [&](int y0, int y1) {
        int minX = 10000, maxX = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.s->w; ++x)
                if (img.At(x, y).r > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return maxX < 0 ? 0 : maxX - minX;
    };
    int lineH = int(sdl->renderer().MeasureText(shortWord, 28, false).y);
    int top = inkWidth(5, 5 + lineH), bottom = inkWidth(5 + lineH, 5 + 2 * lineH + 4);
    EXPECT_GT(top, 0);
    EXPECT_LT(top * 2, bottom) << "top " << top << ", bottom " << bottom;
}

// In a right-to-left line a number still reads left to right: "12" stays "12", drawn at the left.
TEST_F(ShapedTextTest, ANumberInsideRightToLeftTextKeepsItsOrder) {
    auto shoot = [&](const std::string& text, const char* file) {
        DrawList list;
        list.AddText(0, 0, TextRun{text, 40, Color::White(), 10, 10, 180, 60, TextAlign::MiddleLeft});
        list.Sort();
        sdl->EndFrame(list);
        EXPECT_TRUE(sdl->Screenshot(dir.File(file)));
        auto img = std::make_unique<test::Image>(dir.File(file));
        std::vector<int> columns(size_t(img->s->w), 0);
        for (int y = 10; y < 70; ++y)
            for (int x = 0; x < img->s->w; ++x) columns[size_t(x)] += img->At(x, y).r > 128 ? 1 : 0;
        return columns;
    };
    std::vector<int> mixed = shoot("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12", "mixed.png");
    std::vector<int> number = shoot("12", "number.png");
    std::vector<int> reversed = shoot("21", "reversed.png");
    auto distance = [](const std::vector<int>& a, const std::vector<int>& b, int width) {
        int d = 0;
        for (int x = 10; x < 10 + width; ++x) d += std::abs(a[size_t(x)] - b[size_t(x)]);
        return d;
    };
    int width = int(sdl->renderer().MeasureText("12", 40, false).x);
    EXPECT_LT(distance(mixed, number, width), distance(mixed, reversed, width) / 2);
}

}  // namespace
}  // namespace zavrik
