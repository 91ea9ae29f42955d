#include <gtest/gtest.h>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "engine/DateTime.h"
#include "profile/DatabaseController.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

// Every count and wait of the profile that a clock could push out of its range.
void ExpectSane(DatabaseController& db, const char* when) {
    SCOPED_TRACE(when);
    const UserData& u = db._user;
    EXPECT_GE(u.gold, 0);
    EXPECT_GE(u.totalKill, 0);
    for (const QuestInfo& q : u.questInfo.value_or(std::vector<QuestInfo>{})) {
        EXPECT_GE(q.count, 0) << "counter " << q.id;
    }
    for (const UserBlindBoxPlayAds& b : u.userBlindBoxPlayAds.value_or(std::vector<UserBlindBoxPlayAds>{})) {
        EXPECT_GE(b.count, 0);
    }
    EXPECT_LE(db.GetOnlineRewardTime(), 300.0) << "the online gift waits no longer than its period";
    if (u.userTree) {
        EXPECT_LE(db.GetPlantSeconds(), std::max(0.0, u.userTree->time));
    }
    EXPECT_GE(db.GetLoginDays(), 0.0);
    EXPECT_GE(db.GetQuestCountToday(true), 0.0);
    EXPECT_GE(db.GetQuestCountToday(false), 0.0);
}

}  // namespace

// The autopilot plays run after run, through the menu between them, while the wall clock jumps
// ahead a day, back an hour and across midnight both ways: the game plays on and the profile's
// counts and waits stay in their ranges after each jump.
TEST(ClockJumps, TheGamePlaysOnThroughJumpsOfTheWallClockAndTheProfileStaysInRange) {
    ManualClock clock(DateTime::FromParts(2026, 3, 10, 23, 20, 0));
    TempDir dir;
    AppOptions o;
    o.bot = o.headless = true;
    o.seed = 21;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    World& w = session.world();
    w.Provide<IWallClock>(&clock);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    auto* bot = w.FindObjectOfType<BattleAutopilot>();
    auto* db = w.Find<DatabaseController>();
    ASSERT_TRUE(bot && db);
    bot->keepPlaying = true;
    bot->homeChance = 0.6f;

    struct Jump {
        const char* name;
        double seconds;
    } jumps[] = {{"ahead a day", 86400},
                 {"back an hour", -3600},
                 {"ahead across midnight", 3 * 3600},
                 {"back across midnight", -3 * 3600},
                 {"ahead a day again", 86400}};
    constexpr int kFramesBetween = 60 * 90;
    for (const Jump& j : jumps) {
        for (int i = 0; i < kFramesBetween; ++i) {
            clock.Advance(1.0 / 60);
            w.Step(1.0f / 60);
        }
        clock.Advance(j.seconds);
        ExpectSane(*db, j.name);
    }
    for (int i = 0; i < kFramesBetween; ++i) {
        clock.Advance(1.0 / 60);
        w.Step(1.0f / 60);
    }
    ExpectSane(*db, "at the end");
    EXPECT_GE(bot->runsEnded(), 2) << "the game played on";
}
