// The whole loop as a player goes round it: the game boots headless on a fresh data folder, through
// the splash and the loading bar to the main menu, and every screen between two runs is answered
// by pressing its buttons through the pointer path. During a run a steering-only autopilot drags
// the dinosaur; every popup is still pressed here. After each case the profile is read back from
// the folder by a store of its own.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GamePlayer.h"
#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "battle/data/GamePlayData.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/LAdsSimulated.h"
#include "publisher/SimulatedAdNetwork.h"
#include "screens/LGoodJob.h"
#include "screens/LLevelStart.h"
#include "screens/LMainMenu.h"
#include "screens/LRank.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"
#include "test_support/UiDriver.h"
#include "ui/Button.h"
#include "ui/Text.h"

using namespace zavrik;
using zavrik::test::ClickButton;
using zavrik::test::kFrame;
using zavrik::test::kRunSeconds;
using zavrik::test::Player;
using Outcome = Tovra::SimulatedAdNetwork::RewardedOutcome;

namespace {

// One run of a case: whether every offer on the way is taken (the videos are granted), and the
// ladder button that ends it.
struct RunPlan {
    bool takeOffers;
    const char* ladderExit;
};

// What the case expects on disk, added up from what the screens showed.
struct Tally {
    double gold = 0, kills = 0;
    int32_t stage = 0, rank = 0;
};

// From the wheel (shown, settled) to the end screen: the spin or its refusal, the won level's start,
// the run under the pilot's finger with every popup answered here.
void PlayRun(Player& p, const RunPlan& plan, Tally& tally) {
    GamePlayController& gc = *p.run();
    if (plan.takeOffers) {
        ASSERT_TRUE(p.Press("LLuckySpin", "btSpin"));
        ASSERT_TRUE(p.WaitForLayer("LLevelStart"));
        const int32_t won = p.layers()->GetLayer<LLevelStart>()->level;
        ASSERT_TRUE(p.Press("LLevelStart", "btOk"));
        ASSERT_TRUE(p.WaitFor("the run", [&] { return gc.isPlaying; }));
        EXPECT_EQ(gc.level, won) << "the taken offer starts the run at the won level";
    } else {
        ASSERT_TRUE(p.Press("LLuckySpin", "btNoThank"));
        ASSERT_TRUE(p.WaitFor("the run", [&] { return gc.isPlaying; }));
        EXPECT_EQ(gc.level, p.profile()._user.stage * p.profile().GetGamePlayData()->levelBoss + 1);
    }
    int32_t revives = 0;
    const float limit = p.world().time().unscaledTime + kRunSeconds;
    for (;;) {
        ASSERT_TRUE(p.WaitFor(
            "a popup of the run", [&] { return gc.CurrentPrompt() != nullptr; },
            limit - p.world().time().unscaledTime));
        const RunPrompt prompt = *gc.CurrentPrompt();
        ASSERT_TRUE(p.WaitForLayer(prompt.layer)) << "the run asked through " << prompt.layer;
        switch (prompt.kind) {
            case PromptKind::Breakthrough:
            case PromptKind::BonusSelect:
                ASSERT_TRUE(p.Press(prompt.layer, plan.takeOffers ? "btOk" : "btClose"));
                break;
            case PromptKind::GameOver:
                if (plan.takeOffers && revives == 0) {
                    ASSERT_TRUE(p.Press(prompt.layer, "btRevive"));
                    ++revives;
                    ASSERT_TRUE(p.WaitFor("the revived run", [&] { return gc.isPlaying; }));
                } else {
                    const bool canRevive =
                        p.Shown(prompt.layer)->gameObject()->FindDeep("btNoThank")->activeSelf();
                    ASSERT_TRUE(p.Press(prompt.layer, canRevive ? "btNoThank" : "btReplay"));
                }
                break;
            case PromptKind::PopupRate:
                ASSERT_TRUE(p.Press(prompt.layer, "btClose"));
                break;
            case PromptKind::GoodJob: {
                ASSERT_TRUE(gc.lastResult());
                const RunResult r = *gc.lastResult();
                EXPECT_GT(r.kills, 0);
                EXPECT_EQ(r.revives, plan.takeOffers ? 1 : 0) << "one revive taken on the granted path";
                tally.kills += r.kills;
                tally.stage =
                    std::max(tally.stage, r.levelReached / p.profile().GetGamePlayData()->levelBoss);
                tally.gold += r.gold;
                return;
            }
            default:
                FAIL() << "an unexpected popup " << prompt.layer;
        }
        p.Step();
        // A run that ended without a kill prepares the next one at once: the wheel again.
        ASSERT_FALSE(gc.CurrentPrompt() && gc.CurrentPrompt()->kind == PromptKind::LuckySpin)
            << "the run ended without a kill";
    }
}

// From the end screen (shown, settled) to the ladder's exit: the reward collected or multiplied,
// the climb, then home to the menu or on to the next wheel.
void CollectAndClimb(Player& p, const RunPlan& plan, Tally& tally) {
    auto* goodJob = p.layers()->GetLayer<LGoodJob>();
    const double goldBefore = p.profile()._user.gold;
    const double money = goodJob->money;
    const int32_t rankBefore = p.profile()._user.rank;
    ASSERT_TRUE(p.Press("LGoodJob", plan.takeOffers ? "btGetMore" : "btClose"));
    ASSERT_TRUE(p.WaitForLayer("LRank"));
    const double paid = p.profile()._user.gold - goldBefore;
    if (plan.takeOffers) {
        const double x = paid / money;
        EXPECT_TRUE(x == 2 || x == 3 || x == 4 || x == 5) << "paid " << paid << " for " << money;
        EXPECT_EQ(paid, goodJob->moneyX) << "the multiplied amount the screen showed";
    } else {
        EXPECT_EQ(paid, money);
    }
    tally.gold += paid;
    auto* rank = p.layers()->GetLayer<LRank>();
    ASSERT_TRUE(p.WaitFor("the ladder's buttons", [&] {
        return rank->gameObject()->FindDeep(plan.ladderExit)->activeInHierarchy();
    }));
    EXPECT_LE(rank->newRank, rankBefore) << "the ladder climbs";
    tally.rank = rank->newRank;
    ASSERT_TRUE(p.Press("LRank", plan.ladderExit));
    ASSERT_TRUE(p.WaitForLayer(std::string(plan.ladderExit) == "btHome" ? "LMainMenu" : "LLuckySpin"));
}

// The profile as a new start reads it from the folder.
UserData ReadBack(const std::string& folder) {
    World w(1);
    FileHelper::SetDataFolder(folder);
    GamePlayData data = GamePlayData::LoadShipped();
    auto* store = w.CreateObject("DatabaseController")->AddComponent<DatabaseController>();
    store->SetGamePlayData(&data);
    store->Load();
    EXPECT_TRUE(store->IsLoaded());
    return store->_user;
}

}  // namespace

TEST(Loop, TheWholeCircleThroughItsButtons) {
    struct Case {
        const char* name;
        Outcome videos;
        std::vector<RunPlan> runs;
    };
    const Case cases[] = {
        {"every offer taken", Outcome::Granted, {{true, "btHome"}, {true, "btReset"}, {true, "btHome"}}},
        {"every offer declined", Outcome::Declined, {{false, "btHome"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Tally tally;
        {
            Player p(dir.path);
            ASSERT_TRUE(p.Boot());
            p.ads().ForceRewarded(c.videos);
            ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
            ASSERT_NE(p.run(), nullptr);
            p.AddPilot();
            tally.gold = p.profile()._user.gold;
            tally.rank = p.profile()._user.rank;
            for (const RunPlan& plan : c.runs) {
                if (p.Shown("LMainMenu")) {
                    // Once the player has kills the menu offers the day's login reward by itself;
                    // it is left for another day (its gold is not this test's).
                    p.Settle(1.0f);
                    if (p.Shown("LDailyReward")) {
                        ASSERT_TRUE(p.Press("LDailyReward", "btCollect"));
                        p.Settle();
                    }
                    ASSERT_TRUE(p.Press("LMainMenu", "btStart")) << "on " << p.Screens();
                    ASSERT_TRUE(p.WaitForLayer("LLuckySpin"));
                }
                PlayRun(p, plan, tally);
                if (::testing::Test::HasFatalFailure()) return;
                CollectAndClimb(p, plan, tally);
                if (::testing::Test::HasFatalFailure()) return;
            }
            ASSERT_NE(p.Shown("LMainMenu"), nullptr) << "on " << p.Screens();
            auto* menu = p.layers()->GetLayer<LMainMenu>();
            EXPECT_EQ(menu->txtTotalKill->text, fmt::format("{:.0f}", tally.kills));
            p.Quit();
        }
        UserData saved = ReadBack(dir.path);
        EXPECT_EQ(saved.gold, tally.gold);
        EXPECT_EQ(saved.totalKill, tally.kills);
        EXPECT_EQ(saved.stage, tally.stage);
        EXPECT_EQ(saved.rank, tally.rank);
    }
}
