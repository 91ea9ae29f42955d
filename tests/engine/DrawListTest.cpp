#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Render.h"

using namespace zavrik;

// The sort orders by layer, then depth, and keeps submission order among equals: the order a stable
// sort by (layer, depth) gives, on lists full of ties.
TEST(DrawList, SortKeepsSubmissionOrderAmongEquals) {
    Random rnd(11);
    for (int round = 0; round < 20; ++round) {
        DrawList list;
        const int n = rnd.Range(1, 400);
        for (int i = 0; i < n; ++i) {
            if (rnd.Range(0, 4) == 0)
                list.AddText(rnd.Range(0, 3), float(rnd.Range(0, 3)), TextRun{std::to_string(i)});
            else
                list.AddQuad(rnd.Range(0, 3), float(rnd.Range(0, 3)), nullptr, 0, 0, 1, 1, Color::White());
        }
        std::vector<DrawCommand> expected = list.commands;
        std::stable_sort(expected.begin(), expected.end(), [](const DrawCommand& a, const DrawCommand& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.depth < b.depth;
        });
        list.Sort();
        ASSERT_EQ(list.commands.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(list.commands[i].sequence, expected[i].sequence);
    }
}

TEST(DrawList, ANanDepthSortsLastInItsLayer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawList list;
    const float depths[] = {2, nan, 1, nan, -0.0f, 0.0f, 3};
    for (float d : depths) list.AddQuad(0, d, nullptr, 0, 0, 1, 1, Color::White());
    list.AddQuad(1, -5, nullptr, 0, 0, 1, 1, Color::White());
    list.Sort();
    std::vector<uint32_t> order;
    for (const DrawCommand& c : list.commands) order.push_back(c.sequence);
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 5, 2, 0, 6, 1, 3, 7}));
}

// Texts copied into a list that is cleared and filled again every frame come out as given, whatever
// their lengths do from frame to frame, and copies of the list carry them.
TEST(DrawList, TextsStayRightAcrossFramesAndCopies) {
    const std::vector<std::vector<std::string>> frames = {
        {"short", "a caption much longer than any small-string buffer", ""},
        {"a caption much longer than any small-string buffer, and longer still", "x"},
        {"", "tiny", "another caption long enough to need its own memory", "four"},
        {"short"},
    };
    DrawList list;
    for (const auto& texts : frames) {
        list.Clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            TextRun run{texts[i], 10 + float(i)};
            if (i % 2)
                list.AddText(1, 0, std::move(run));
            else
                list.AddText(1, 0, run);
        }
        list.AddText(2, 0, list.texts[0]);  // a run of the list itself
        DrawList copy;
        copy = list;
        for (const DrawList* l : {&list, &copy}) {
            ASSERT_EQ(l->texts.size(), texts.size() + 1);
            for (size_t i = 0; i < texts.size(); ++i) {
                EXPECT_EQ(l->texts[i].text, texts[i]);
                EXPECT_EQ(l->texts[i].fontSize, 10 + float(i));
            }
            EXPECT_EQ(l->texts.back().text, texts[0]);
        }
    }
}
