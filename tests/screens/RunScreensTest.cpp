// The run's screens opened by the run controller in a real run, answered through their buttons.
#include <filesystem>

#include "ScreensFixture.h"
#include "battle/DinoEnemy.h"
#include "battle/GameConfig.h"
#include "battle/Pickups.h"
#include "screens/LBonusSelect.h"
#include "screens/LBreakthrough.h"
#include "screens/LGameOver.h"
#include "screens/LGamePlay.h"
#include "screens/LGoodJob.h"
#include "screens/LLevelStart.h"
#include "screens/LRank.h"
#include "screens/ScreenActions.h"
#include "screens/UILGamePlayBonusItem.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr const char* kAdsLoading = "Ads are loading, Please try again!";

// The breakthrough offer: each way of answering it, and what the run does then.
TEST_F(ScreensTest, TheBreakthroughIsTakenForAnAdvertisementOrGoldOrDeclined) {
    struct Case {
        const char* name;
        Outcome outcome;
        const char* button;
        double gold;  // in the profile before the press (the price is 20 x target level)
        bool jumps;
        const char* toast;
    };
    const Case cases[] = {
        {"granted", Outcome::Granted, "btOk", 0, true, nullptr},
        {"declined video", Outcome::Declined, "btOk", 0, false, kAdsLoading},
        {"nothing loaded", Outcome::NotLoaded, "btOk", 0, false, kAdsLoading},
        {"exact gold", Outcome::Play, "btGold", -1, true, nullptr},
        {"short of gold", Outcome::Play, "btGold", -2, false, "Not enought Gold"},
        {"no thanks", Outcome::Play, "btClose", 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        const int32_t from = gc.level;
        const double price = GameConfig::GOLD_BREAKTHROUGH_RATE * (from + 4);
        gc.ExpAdd(gc.expMax / (gc.expBonus + gc.expBonusAll));
        ASSERT_TRUE(PromptOpen(PromptKind::Breakthrough));
        auto* popup = Open<LBreakthrough>();
        ASSERT_NE(popup, nullptr);
        Settle();
        EXPECT_EQ(world.time().timeScale, 0);
        EXPECT_EQ(popup->txtLevel->text,
                  "LV." + std::to_string(from + 1) + "  ->  LV." + std::to_string(from + 4));
        EXPECT_EQ(popup->txtGoldPrice->text, std::to_string(int(price)));
        bw.db->UpdateGold(-bw.db->_user.gold);  // the run is paused: no coin comes in now
        if (c.gold == -1) bw.db->UpdateGold(price);
        if (c.gold == -2) bw.db->UpdateGold(price - 1);
        net->ForceRewarded(c.outcome);
        ASSERT_TRUE(ClickButton(popup, c.button));
        if (c.gold < 0) {
            EXPECT_EQ(bw.db->_user.gold, c.gold == -1 ? 0 : price - 1);
        }
        Settle();
        if (c.toast) {
            EXPECT_TRUE(Toasted(c.toast));
            EXPECT_TRUE(PromptOpen(PromptKind::Breakthrough));  // stays for another answer
            ASSERT_TRUE(ClickButton(popup, "btClose"));
            Settle(1.5f);  // the interstitial of the decline
        }
        EXPECT_FALSE(gc.CurrentPrompt());
        EXPECT_EQ(gc.level, c.jumps ? from + 4 : from + 1);
        EXPECT_EQ(world.time().timeScale, 1);
        auto* screen = Open<LGamePlay>();
        ASSERT_NE(screen, nullptr);
        // Declined: the jump stays on offer on the run screen.
        EXPECT_EQ(Shown(screen->goLevelUp), !c.jumps);
        if (!c.jumps) {
            EXPECT_EQ(screen->txtLevelUp->text, "LV." + std::to_string(from + 4));
        }
        gc.EndGame();  // no kills: straight back to a new run
        Settle();
        while (gc.CurrentPrompt()) gc.AnswerPrompt(false);
        net->ForceRewarded(Outcome::Play);
    }
    EXPECT_EQ(Events("ad_breakthrough"), 1);
    EXPECT_EQ(Events("gold_breakthrough"), 1);
}

// A kill that levels up while the stored-bonus offer is due raises two questions at once. They come
// one after the other, each answerable through its buttons, and the run stays still until the last
// one is answered.
TEST_F(ScreensTest, AKillThatLevelsUpWhileTheBonusOfferIsDueAsksOneQuestionAtATime) {
    gc.remote().enableShowInGame = true;
    StartRun();
    const int32_t from = gc.level;
    DinoEnemy* e = gc.SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
    ASSERT_NE(e, nullptr);
    gc.adInGameTime = 0;
    gc.exp = gc.expMax * 0.999;  // this kill levels up
    gc.EnemyAttacked(e);
    ASSERT_TRUE(PromptOpen(PromptKind::Breakthrough));
    EXPECT_EQ(Open<LBonusSelect>(), nullptr);  // waits its turn
    Settle();
    EXPECT_EQ(world.time().timeScale, 0);
    ASSERT_TRUE(ClickButton(Open<LBreakthrough>(), "btClose"));
    Settle(1.5f);  // the interstitial of the decline
    EXPECT_EQ(gc.level, from + 1);
    ASSERT_TRUE(PromptOpen(PromptKind::BonusSelect));
    EXPECT_EQ(Open<LBreakthrough>(), nullptr);
    EXPECT_EQ(world.time().timeScale, 0);
    ASSERT_TRUE(ClickButton(Open<LBonusSelect>(), "btClose"));
    Settle(1.5f);
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_EQ(Open<LBonusSelect>(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(gc.adInGameTime, gc.remote().timeShowInGame);
}

// Two questions for the same screen at once (a bonus touched in the frame of a kill that brings the
// stored-bonus offer): the screen closes on the first answer and opens again for the second.
TEST_F(ScreensTest, TwoBonusChoicesAtOnceShowOneAfterTheOtherInTheSameScreen) {
    gc.remote().bonusEatFast = false;
    gc.remote().enableShowInGame = true;
    StartRun();
    const DataBonusRate& heart = gc.data().bonusRates.front();
    BonusItem* pickup = gc.bonusItems.front();
    pickup->dataBonus = &heart;
    gc.BonusTouched(*pickup->gameObject());
    gc.adInGameTime = 0;
    gc.OfferStoredBonus();
    Settle();
    for (int answer = 0; answer < 2; ++answer) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(PromptOpen(PromptKind::BonusSelect));
        auto* popup = Open<LBonusSelect>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->dataBonus, gc.CurrentPrompt()->bonus);
        EXPECT_EQ(world.time().timeScale, 0);
        ASSERT_TRUE(ClickButton(popup, "btClose"));
        Settle(1.5f);
    }
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_EQ(Open<LBonusSelect>(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
}

// The autopilot tells the second question from the first that it answered in the same screen.
TEST_F(ScreensTest, TheAutopilotAnswersTwoQuestionsOfTheSameScreenInTurn) {
    gc.remote().bonusEatFast = false;
    gc.remote().enableShowInGame = true;
    StartRun();
    BonusItem* pickup = gc.bonusItems.front();
    pickup->dataBonus = &gc.data().bonusRates.front();
    gc.BonusTouched(*pickup->gameObject());
    gc.adInGameTime = 0;
    gc.OfferStoredBonus();
    world.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(3);
    float waited = 0;
    while (PromptOpen(PromptKind::BonusSelect) && waited < 20) {
        StepFor(world, 0.1f);
        waited += 0.1f;
    }
    EXPECT_FALSE(PromptOpen(PromptKind::BonusSelect));
    EXPECT_LT(waited, 8) << "it waited on the second as on a press that changed nothing";
}

TEST_F(ScreensTest, TheLevelUpButtonOfTheRunScreenJumpsForAnAdvertisement) {
    StartRun();
    const int32_t from = gc.level;
    gc.ExpAdd(gc.expMax / (gc.expBonus + gc.expBonusAll));
    Settle();
    ASSERT_TRUE(ClickButton(Open<LBreakthrough>(), "btClose"));
    Settle(1.5f);
    auto* screen = Open<LGamePlay>();
    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(screen, "goLevelUp"));
    EXPECT_EQ(gc.level, from + 4);
    EXPECT_FALSE(Shown(screen->goLevelUp));
    EXPECT_EQ(Events("ad_breakthrough_gameplay"), 1);
}

// Game over: a revive for an advertisement, the last revive, and the end of the run with its reward.
TEST_F(ScreensTest, AReviveByAdvertisementResumesTheRunAndTheMarkerShowsBeforeTheLastOne) {
    gc.remote().reviveMax = 2;
    StartRun();
    gc.totalKill = 3;
    gc.GameOver();
    auto* popup = Open<LGameOver>();
    ASSERT_NE(popup, nullptr);
    Settle();
    EXPECT_EQ(popup->txtLevel->text, "Lv." + std::to_string(gc.level));
    EXPECT_EQ(popup->txtBack->text, "NO, THANKS");
    EXPECT_FALSE(Shown(popup->goReviveLast));  // revive 1 of 2
    EXPECT_FALSE(Shown(popup->goBtReplay));

    net->ForceRewarded(Outcome::NotLoaded);
    ASSERT_TRUE(ClickButton(popup, "btRevive"));
    EXPECT_TRUE(Toasted(kAdsLoading));
    EXPECT_TRUE(PromptOpen(PromptKind::GameOver));

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(popup, "btRevive"));
    Settle();
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_TRUE(gc.isPlaying);
    EXPECT_EQ(gc.reviveCount, 1);
    EXPECT_EQ(Events("ad_revive"), 1);

    gc.GameOver();  // the last revive
    popup = Open<LGameOver>();
    Settle();
    EXPECT_TRUE(Shown(popup->goReviveLast));
    ASSERT_TRUE(ClickButton(popup, "btRevive"));
    Settle();
    EXPECT_EQ(gc.reviveCount, 2);

    gc.GameOver();  // no revive left: only the replay button
    popup = Open<LGameOver>();
    Settle();
    EXPECT_FALSE(Shown(popup->goBtRevive));
    EXPECT_FALSE(Shown(popup->goBtNoThank));
    EXPECT_FALSE(Shown(popup->goReviveLast));
    EXPECT_TRUE(ClickButton(popup, "btReplay"));
    Settle();
    EXPECT_TRUE(PromptOpen(PromptKind::GoodJob));
}

TEST_F(ScreensTest, TheEndOfARunPaysItsGoldIntoTheProfileAndOpensTheLadder) {
    StartRun();
    gc.totalKill = 4;
    bw.db->_user.countShowRate = 10;  // no rating popup before the reward
    const int32_t level = gc.level;
    const double gold0 = bw.db->_user.gold;
    gc.GameOver();
    Settle();
    ASSERT_TRUE(ClickButton(Open<LGameOver>(), "btNoThank"));
    Settle(1.5f);
    auto* good = Open<LGoodJob>();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(Open<LGamePlay>(), nullptr);
    EXPECT_EQ(good->txtLevel->text, "Lv." + std::to_string(level));
    EXPECT_EQ(good->money, level * 5.0);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(good->ltSpin.IsActive());  // the roulette swings on real time
    ASSERT_TRUE(ClickButton(good, "btClose"));
    EXPECT_EQ(bw.db->_user.gold, gold0 + level * 5.0);
    if (gc.flyItems()) {
        EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(LGoodJob::kCollectIcons));
    }
    Settle();
    EXPECT_FALSE(gc.CurrentPrompt());  // handed on to the ladder, whose buttons lead on
    EXPECT_FALSE(gc.isPlaying);
    EXPECT_NE(Open<LRank>(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(ScreensTest, GetMorePaysTheMultipliedGoldAfterAnAdvertisementAndResumesTheRouletteWithout) {
    StartRun();
    gc.totalKill = 4;
    bw.db->_user.countShowRate = 10;
    const double gold0 = bw.db->_user.gold;
    gc.GameOver();
    Settle();
    ASSERT_TRUE(ClickButton(Open<LGameOver>(), "btNoThank"));
    Settle(1.5f);
    auto* good = Open<LGoodJob>();
    ASSERT_NE(good, nullptr);

    net->ForceRewarded(Outcome::Declined);
    ASSERT_TRUE(ClickButton(good, "btGetMore"));
    EXPECT_TRUE(Toasted(kAdsLoading));
    Vec3 before = good->goWinArrow->transform().localPosition();
    StepFor(world, 0.2f);
    EXPECT_NE(good->goWinArrow->transform().localPosition().x, before.x);  // swinging again

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(good, "btGetMore"));
    const double won = good->moneyX;
    const float stopped = good->goWinArrow->transform().localPosition().x;
    EXPECT_GE(won, good->money * 2);
    EXPECT_EQ(bw.db->_user.gold, gold0);  // paid after half a second
    StepFor(world, 0.6f);
    EXPECT_EQ(good->goWinArrow->transform().localPosition().x, stopped);
    EXPECT_EQ(bw.db->_user.gold, gold0 + won);
    EXPECT_EQ(Events("ad_bonusgold"), 1);
    EXPECT_NE(Open<LRank>(), nullptr);
    EXPECT_FALSE(gc.CurrentPrompt());
}

TEST(GoodJobRoulette, MultiplierPeaksAtTheMiddleAndIsSymmetric) {
    const std::pair<float, int32_t> table[] = {{0.0f, 2}, {0.19f, 2}, {0.20f, 3}, {0.35f, 4}, {0.45f, 5},
                                               {0.5f, 5}, {0.55f, 4}, {0.65f, 3}, {0.80f, 2}, {1.0f, 2}};
    for (auto [v, x] : table) EXPECT_EQ(LGoodJob::Multiplier(v), x) << v;
    for (float v = 0.01f; v < 0.5f; v += 0.013f)
        EXPECT_EQ(LGoodJob::Multiplier(v), LGoodJob::Multiplier(1 - v - 1e-4f)) << v;
}

// A touched bonus: declined it becomes a slot; a slot is used from storage or for an advertisement.
TEST_F(ScreensTest, ADeclinedBonusBecomesASlotThatAnAdvertisementOrTheStorageTurnsIntoTheBonus) {
    gc.remote().bonusEatFast = false;
    StartRun();
    const DataBonusRate& heart = gc.data().bonusRates.front();
    BonusItem* pickup = gc.bonusItems.front();
    pickup->dataBonus = &heart;
    gc.BonusTouched(*pickup->gameObject());
    auto* popup = Open<LBonusSelect>();
    ASSERT_NE(popup, nullptr);
    Settle();
    EXPECT_EQ(popup->txtDesc->text, heart.GetDesc());
    ASSERT_TRUE(ClickButton(popup, "btClose"));
    Settle(1.5f);
    EXPECT_FALSE(gc.CurrentPrompt());

    auto* screen = Open<LGamePlay>();
    UILGamePlayBonusItem* slot = screen->GetBonusAdsSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->dataBonus, &heart);
    EXPECT_TRUE(Shown(slot->goAds));
    screen->AddBonusAd(heart);  // the same kind again: no second slot
    int active = 0;
    for (auto* s : screen->uiBonusAds) active += s->gameObject()->activeSelf();
    EXPECT_EQ(active, 1);

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(screen, slot->gameObject()->name));
    EXPECT_FALSE(slot->gameObject()->activeSelf());
    EXPECT_EQ(Events("ad_bonus_gameplay_" + screens::BonusName(heart.bonusType)), 1);

    bw.db->ItemUpdate(heart.bonusType, 2);
    screen->AddBonusAd(heart);
    slot = screen->GetBonusAdsSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->txtCount->text, "x2");
    EXPECT_FALSE(Shown(slot->goAds));
    ASSERT_TRUE(ClickButton(screen, slot->gameObject()->name));
    EXPECT_EQ(bw.db->GetItemCount(heart.bonusType), 1);
    EXPECT_TRUE(slot->gameObject()->activeSelf());  // one left
    EXPECT_EQ(slot->txtCount->text, "x1");
    ASSERT_TRUE(ClickButton(screen, slot->gameObject()->name));
    EXPECT_EQ(bw.db->GetItemCount(heart.bonusType), 0);
    EXPECT_FALSE(slot->gameObject()->activeSelf());  // the last one used
    EXPECT_EQ(Events("use_bonus_gameplay_" + screens::BonusName(heart.bonusType)), 2);
}

TEST_F(ScreensTest, AllSlotsTakenRecyclesTheFrontSlot) {
    StartRun();
    auto* screen = Open<LGamePlay>();
    const auto& rates = gc.data().bonusRates;
    ASSERT_GT(rates.size(), screen->uiBonusAds.size());
    UILGamePlayBonusItem* front = screen->uiBonusAds.front();
    for (size_t i = 0; i <= screen->uiBonusAds.size(); ++i) screen->AddBonusAd(rates[i]);
    EXPECT_EQ(front->dataBonus, &rates[screen->uiBonusAds.size()]);
    EXPECT_EQ(screen->uiBonusAds.back(), front);
}

TEST_F(ScreensTest, TheLevelStartOfferStartsAtTheWonLevelForAnAdvertisement) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        auto* popup = lc->ShowLayer<LLevelStart>("LLevelStart");
        ASSERT_NE(popup, nullptr);
        popup->Init(9);
        Settle();
        EXPECT_EQ(popup->txtLevel->text, "Level 9");
        net->ForceRewarded(Outcome::Granted);
        ASSERT_TRUE(ClickButton(popup, watch ? "btOk" : "btClose"));
        Settle(1.5f);
        EXPECT_TRUE(gc.isPlaying);
        EXPECT_EQ(gc.level, watch ? 9 : bw.db->_user.stage * gc.data().levelBoss + 1);
    }
    EXPECT_EQ(Events("ad_levelstart"), 1);
}

}  // namespace

namespace {

// The autopilot plays a whole run through the screens' buttons: revives once for a video, declines,
// collects the reward, and is back at the main menu.
TEST_F(ScreensTest, TheAutopilotAnswersTheRunScreensThroughTheirButtons) {
    auto* bot = world.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(3);
    bot->maxRevives = 1;
    bot->jumpChance = 0.5f;
    const double gold0 = bw.db->_user.gold;
    int frames = 0;
    while (!bot->finished() && frames < 60 * 60 * 20) {
        world.Step(BattleWorld::kDt);
        ++frames;
    }
    const RunPrompt* p = gc.CurrentPrompt();
    ASSERT_TRUE(bot->finished()) << "stuck at " << (p ? p->layer : std::string("no prompt")) << ", playing "
                                 << gc.isPlaying;
    Settle();
    ASSERT_TRUE(gc.lastResult());
    EXPECT_EQ(gc.lastResult()->revives, 1);
    EXPECT_EQ(Events("ad_revive"), 1);
    EXPECT_NE(Open<LRank>(), nullptr);  // reached only through the reward's collect button
    EXPECT_GT(bw.db->_user.gold, gold0);
}

}  // namespace

namespace {

TEST(Avatars, EverySpeciesOfTheRunHasAHeadIconAndAGoldenOne) {
    World world(1);
    const GamePlayData data = GamePlayData::LoadShipped(world.resources());
    ASSERT_FALSE(data.enemyIDs.empty());
    for (int32_t id : data.enemyIDs)
        for (const std::string& sprite : {screens::AvatarSprite(id), screens::AvatarSprite(2000 + id)})
            EXPECT_TRUE(std::filesystem::exists(std::string(ZAVRIK_ASSET_DIR) + "/art/" + sprite + ".svg"))
                << sprite;
    const std::pair<int32_t, std::string> table[] = {{3, "avatar/3"},
                                                     {1003, "avatar/3"},
                                                     {2003, "avatar/3_gold"},
                                                     {3003, "avatar/3"},
                                                     {5012, "avatar/12_gold"}};
    for (auto& [id, sprite] : table) EXPECT_EQ(screens::AvatarSprite(id), sprite) << id;
}

}  // namespace
