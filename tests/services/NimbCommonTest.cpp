/*
 * Checks the NimbCommon helpers for money text, reply checking, dates, country codes, shuffling
 * and scene objects. The money and reply tests are plain tables of input and expected result. The
 * other tests build a World first; the helpers take no World argument, yet follow the clock, seed
 * and platform hooks set on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/World.h"
#include "services/NimbCommon.h"

using namespace zavrik;

// The amount is cut toward zero, not rounded, and then grouped in threes: 999.9 gives 999 and
// -999.9 gives -999. The sign follows the cut value, so -0.9 gives a plain 0. A length that
// divides by three gets no leading separator, as 100000 shows.
TEST(NimbCommon, ConvertStringMoney) {
    struct Case {
        double money;
        const char* comma;
        const char* want;
    } cases[] = {
        {0, ".", "0"},
        {0.9, ".", "0"},
        {-0.9, ".", "0"},
        {999.9, ".", "999"},
        {1000, ",", "1,000"},
        {1234567, ".", "1.234.567"},
        {1234567, ",", "1,234,567"},
        {-2500, ".", "-2.500"},
        {-999.9, ".", "-999"},
        {1e15, ".", "1.000.000.000.000.000"},
        {100000, ".", "100.000"},
    };
    for (auto& c : cases) EXPECT_EQ(NimbCommon::ConvertStringMoney(c.money, c.comma), c.want) << c.money;
}

TEST(NimbCommon, ConvertSubMoneyString) {
    struct Case {
        double money, subMin;
        const char* want;
    } cases[] = {
        {0.5, 1000, "0"},        {999, 1000, "999"},        {1000, 1000, "1K"},      {1999, 1000, "2K"},
        {1234567, 1000, "1.2M"}, {1250000, 1000, "1.3M"},   {5e15, 1000, "5aa"},     {2e18, 1000, "2ab"},
        {1e12, 1000, "1T"},      {15000, 100000, "15.000"}, {999999, 1000, "1000K"},
    };
    for (auto& c : cases) EXPECT_EQ(NimbCommon::ConvertSubMoneyString(c.money, c.subMin), c.want) << c.money;
}

TEST(NimbCommon, CheckResponseError) {
    // No reply at all counts as an error, just like the empty text below.
    EXPECT_TRUE(NimbCommon::CheckResponseError(std::optional<std::string>{}));
    // Markup makes a reply an error even when other text comes first, as in a<div>.
    for (const char* bad :
         {"", "<!DOCTYPE html>", "<?xml version=\"1.0\"?>", "<Error><Code>x", "a<div>", "<head>"})
        EXPECT_TRUE(NimbCommon::CheckResponseError(std::string_view(bad))) << bad;
    EXPECT_FALSE(NimbCommon::CheckResponseError(std::string_view("{\"ok\":true}")));
}

TEST(NimbCommon, TimeAndDays) {
    // The clock reads 10:00 local time at an offset of 120 minutes, so the same instant is 08:00
    // UTC, the value the millisecond count is compared with. It is declared before the world,
    // which holds a pointer to it, and so outlives it.
    ManualClock clock(DateTime::FromParts(2026, 3, 1, 10), 120);
    World world;
    world.Provide<IWallClock>(&clock);
    EXPECT_EQ(NimbCommon::CurrentTimeMiliseconds(), DateTime::FromParts(2026, 3, 1, 8).UnixMilliseconds());
    // The stamp runs from year to second in fourteen digits. 23:59:59 against 10:00 still matches,
    // because only the date part counts.
    EXPECT_TRUE(NimbCommon::IsSameDay("20260301235959", clock.Now()));
    EXPECT_FALSE(NimbCommon::IsSameDay("20250301100000", clock.Now())) << "same day and month, other year";
    EXPECT_FALSE(NimbCommon::IsSameDay("20260201100000", clock.Now()));
    EXPECT_FALSE(NimbCommon::IsSameDay("not a stamp", clock.Now()));
}

TEST(NimbCommon, CountryCodeFromTheSystemLanguage) {
    World world;
    const char* saved = std::getenv("LANG");
    // Copied before setenv runs, since the pointer from getenv may not stay valid once the
    // environment changes.
    std::string keep = saved ? saved : "";
    // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale lookup, so a value set
    // on the machine would hide the one under test.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // The language decides, not the region: pt_BR gives PT and fo_FO gives NO. A language that is
    // not known gives UNKNOWN.
    for (auto [lang, code] : {std::pair{"de_DE.UTF-8", "DE"},
                              {"pt_BR.UTF-8", "PT"},
                              {"fo_FO", "NO"},
                              {"sr_RS@latin", "RS"},
                              {"xx_XX", "UNKNOWN"}}) {
        setenv("LANG", lang, 1);
        EXPECT_EQ(NimbCommon::GetDeviceCountryCode(), code) << lang;
    }
    // The C locale names no language, so the test asks only that the result is one of the listed
    // codes.
    setenv("LANG", "C", 1);
    const auto& all = NimbCommon::AllCountryCodes();
    EXPECT_NE(std::find(all.begin(), all.end(), NimbCommon::GetDeviceCountryCode()), all.end());
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");
}

TEST(NimbCommon, ShuffleReturnsEveryElementOnceAndEmptiesTheArgument) {
    World world;
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[size_t(i)] = i;
    // The argument is left empty, so a caller has to go on with the returned vector.
    auto out = NimbCommon::Shuffle(list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(out.size(), 50u);
    std::sort(out.begin(), out.end());
    // The input values were all different, so after sorting this holds only if no element was lost
    // or doubled.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(out[size_t(i)], i);
}

TEST(NimbCommon, ShuffleRepeatsUnderTheSameSeed) {
    auto run = [](uint64_t seed) {
        // Shuffle takes no generator of its own; the seed reaches it through the world that exists
        // during the call.
        World world(seed);
        std::vector<std::vector<int>> orders;
        for (int round = 0; round < 3; ++round) {
            std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            orders.push_back(NimbCommon::Shuffle(list));
        }
        return orders;
    };
    auto a = run(7);
    // Equal seeds must repeat all three orders. Within one run the calls must go on drawing from
    // the same sequence, or the first two orders would be equal.
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a[0], a[1]) << "each call draws a new order";
}

TEST(NimbCommon, CopiesAndReparenting) {
    World world;
    GameObject* templ = world.CreateObject("row");
    // The template is moved and switched off so that the copy can show what is reset: its position
    // returns to zero, and its active state comes from the last argument.
    templ->transform().SetLocalPosition({5, 5, 5});
    templ->SetActive(false);
    GameObject* content = world.CreateObject("content");
    // With a parent scale of 2, keeping the world scale would leave the copy a local scale of 0.5;
    // the expected value of 1 shows that the local scale is set.
    content->transform().SetLocalScale({2, 2, 2});
    GameObject* copy = NimbCommon::CreateCopy(*templ, content, true);
    EXPECT_EQ(copy->parent(), content);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform().localPosition(), Vec3{});
    EXPECT_EQ(copy->transform().localScale(), Vec3::One());
    EXPECT_FALSE(NimbCommon::CreateCopy(*templ, content, false)->activeSelf());

    GameObject* loose = world.CreateObject("loose");
    loose->SetActive(false);
    loose->transform().SetLocalEulerAngles({0, 45, 0});
    // SetParent also switches the object on and clears its rotation, so both were changed
    // beforehand.
    NimbCommon::SetParent(loose, content);
    EXPECT_TRUE(loose->activeInHierarchy());
    EXPECT_EQ(loose->transform().localEulerAngles(), Vec3{});
    EXPECT_EQ(loose->parent(), content);

    std::string opened;
    world.platform().openUrl = [&](const std::string& u) { opened = u; };
    NimbCommon::OpenLink("https://example.org/game");
    EXPECT_EQ(opened, "https://example.org/game");
}
