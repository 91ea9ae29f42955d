/*
 * Checks which analytics events GameConfig sends for kill milestones and for the first day of
 * play. GetK turns a kill count into a step, and LogKill sends one event for each step between the
 * old and the new count, with a _d1 twin ahead of it during the first day.
 */
#include <gtest/gtest.h>

#include "battle/GameConfig.h"
#include "engine/World.h"
#include "test_support/RecordingAnalytics.h"

using namespace zavrik;

namespace {

// The play time source is global, so the destructor clears it and no later test inherits this
// value.
struct PlayTime {
    explicit PlayTime(double seconds) {
        GameConfig::SetTimePlaySource([seconds] { return seconds; });
    }
    ~PlayTime() { GameConfig::SetTimePlaySource(nullptr); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(GameConfig, KillMilestoneIndex) {
    // A step is 10 kills up to 100, 20 up to 300, 50 up to 1000 and 100 up to 2000, where the
    // index jumps from 43 to 50 and stays.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},     {9, 0},     {10, 1},    {99, 9},    {100, 10},     {119, 10},
        {120, 11},  {299, 19},  {300, 20},  {349, 20},  {350, 21},     {999, 33},
        {1000, 34}, {1099, 34}, {1999, 43}, {2000, 50}, {1000000, 50},
    };
    for (auto [k, index] : cases) EXPECT_EQ(GameConfig::GetK(k), index) << k;
}

TEST(GameConfig, KillMilestonesAreSentOncePerStepInOrder) {
    World world;
    RecordingAnalytics analytics;
    {
        PlayTime firstDay(3600);
        GameConfig::LogKill(95, 120);
        EXPECT_EQ(analytics.Names(), (Names{"kill_10_d1", "kill_10", "kill_11_d1", "kill_11"}));
        analytics.events.clear();
        // Neither an unchanged count nor a smaller one sends anything.
        GameConfig::LogKill(120, 120);
        GameConfig::LogKill(130, 120);
        EXPECT_TRUE(analytics.events.empty());
    }
    PlayTime later(90000);
    GameConfig::LogKill(1500, 2500);
    Names expected;
    // 44 to 49 are never a GetK result, yet the jump from 39 to 50 passes them.
    for (int i = 40; i <= 50; ++i) expected.push_back("kill_" + std::to_string(i));
    EXPECT_EQ(analytics.Names(), expected);
}

TEST(GameConfig, FirstDayEventsStopAfter86400Seconds) {
    World world;
    RecordingAnalytics analytics;
    {
        PlayTime t(86400);
        GameConfig::LogD1("end_game", {std::string("level"), int32_t(7)});
    }
    {
        PlayTime t(86400.5);
        GameConfig::LogD1("end_game");
    }
    ASSERT_EQ(analytics.Names(), Names{"end_game_d1"});
    EXPECT_EQ(analytics.events[0].parameters, (EventParams{std::string("level"), int32_t(7)}));
}
