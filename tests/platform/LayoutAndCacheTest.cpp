/*
 * Checks two helpers that need no window: the text layout, which splits text into lines and places
 * a block in a box, and a cache that drops its least recently used entries. Line breaking takes
 * the width measure as a function, so a fixed width per character makes the expected breaks easy
 * to work out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/detail/LruCache.h"
#include "platform/detail/TextLayout.h"

namespace zavrik {
namespace {

float TenPerChar(std::string_view s) {
    return 10.0f * static_cast<float>(s.size());
}

TEST(TextLayout, BreaksAtNewlinesAndAtSpacesWhenTooWide) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // A width of 0 means no wrapping, and a trailing newline yields an empty last line. A line
    // exactly as wide as the limit fits (7 characters, 70), while "start now" at 90 breaks for 80.
    // A word wider than the limit stays whole.
    const Case cases[] = {
        {"one line", 0, {"one line"}},
        {"a\nb\n", 0, {"a", "b", ""}},
        {"fits in", 70, {"fits in"}},
        {"tap to start now", 80, {"tap to", "start", "now"}},
        {"enormousword x", 50, {"enormousword", "x"}},
        {"first\nsecond line here", 60, {"first", "second", "line", "here"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::BreakLines(c.text, c.maxWidth, TenPerChar), c.lines) << c.text;
}

TEST(TextLayout, PlacesContentInItsBox) {
    struct Case {
        TextAlign align;
        Vec2 at;
    };
    // Box (10, 20, 100, 50), content 40 x 10.
    const Case cases[] = {
        {TextAlign::UpperLeft, {10, 20}},   {TextAlign::MiddleCenter, {40, 40}},
        {TextAlign::LowerRight, {70, 60}},  {TextAlign::MiddleRight, {70, 40}},
        {TextAlign::LowerCenter, {40, 60}},
    };
    // The free space is 60 x 40: middle adds half of it (10 + 30, 20 + 20), right and lower add
    // all of it, with y growing downwards.
    for (const auto& c : cases) EXPECT_EQ(detail::PlaceInBox(c.align, 10, 20, 100, 50, {40, 10}), c.at);
}

TEST(LruCache, DropsLeastRecentlyUsedPastEntryOrCostLimits) {
    std::vector<int> evicted;
    detail::LruCache<int> cache(3, 100, [&](int& v) { evicted.push_back(v); });
    cache.Insert("a", 1, 10);
    cache.Insert("b", 2, 10);
    cache.Insert("c", 3, 10);
    ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent
    cache.Insert("d", 4, 10);
    EXPECT_EQ(evicted, std::vector<int>{2});
    EXPECT_EQ(cache.Find("b"), nullptr);

    // The cost would be 30 + 85 = 115. Dropping c leaves 105, still too much; dropping a leaves
    // 95. Finding a earlier is why c goes first.
    cache.Insert("big", 5, 85);  // over the cost: oldest go until it fits
    EXPECT_EQ(evicted, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(cache.Cost(), 95u);

    cache.Insert("d", 6, 1);  // replacing frees the old value
    EXPECT_EQ(evicted.back(), 4);
    EXPECT_EQ(*cache.Find("d"), 6);

    cache.Insert("huge", 7, 1000);  // alone over the limit: still kept
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(*cache.Find("huge"), 7);
    // Clearing also passes the values to the eviction callback, so whatever they own can be
    // released there.
    cache.Clear();
    EXPECT_EQ(evicted.back(), 7);
    EXPECT_EQ(cache.Cost(), 0u);
}

}  // namespace
}  // namespace zavrik
