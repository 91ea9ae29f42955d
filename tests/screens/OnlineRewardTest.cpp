// The online gift: the set it offers by stage, the menu's five-minute wait, taking the gift for
// free or with an advertisement (the stored bonuses and the reward summary), each exactly once.
#include "ScreensFixture.h"
#include "engine/DateTime.h"
#include "screens/LMainMenu.h"
#include "screens/LOnlineReward.h"
#include "screens/LReward.h"
#include "screens/TimedRewardAds.h"
#include "services/NimbGameConfig.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Listed as the first base of the fixture because bases are built in the order they are declared.
// The clock is then alive when the ScreensTest constructor receives the setup that uses its
// address, and it is destroyed after the scene. As an ordinary member of the fixture it would be
// built too late.
struct ClockFirst {
    ManualClock clock{DateTime::FromParts(2026, 3, 10, 15, 30)};
};

struct OnlineTest : ClockFirst, ScreensTest {
    // The profile is filled in by the setup callback. With the last gift 400 s ago, the 300 s wait
    // is already over at the start, and stage 2 fixes the gold of a newly made set at 600 and
    // 1000.
    OnlineTest()
        : ScreensTest([this](BattleWorld& b) {
              b.world.Provide<IWallClock>(&clock);
              b.db->_user.gold = 0;
              b.db->_user.stage = 2;
              b.db->_user.lastOnlineReward = clock.Now().AddSeconds(-400).Format("yyyyMMddHHmmss");
          }) {
        NimbGameConfig& config = world.Get<NimbGameConfig>();
        // The install time plus the seconds since it gives the present, so taking off 3600 leaves
        // a game installed one hour ago.
        config._timeInstall = config.SecondsSinceInstall(world) + config._timeInstall - 3600;
    }
    LOnlineReward* Screen() const { return Open<LOnlineReward>(); }
    // An open screen is hidden first so that showing it reads the profile again. Set the stage or
    // the offer before calling this, not after.
    LOnlineReward* Reopen() {
        if (LOnlineReward* s = Screen()) lc->HideLayer(s);
        auto* s = lc->ShowLayer<LOnlineReward>("LOnlineReward");
        Settle();
        return s;
    }
    // The set in the profile, replaced by a chosen one.
    void SetOffer(std::vector<RewardData> offer) { bw.db->_user.onineRewards = std::move(offer); }
    // Accepts a null item as not shown, and looks at the whole hierarchy, so an item under a
    // switched-off parent counts as hidden too.
    static bool Shown(const Text* item) { return item && item->gameObject()->activeInHierarchy(); }
    // A profile without a bonus list and a list without this type both read as 0, so tests need
    // not tell them apart.
    int32_t Stored(BonusType type) const {
        if (!bw.db->_user.bonusItems) return 0;
        for (const StorageBonus& b : *bw.db->_user.bonusItems)
            if (b.id == int32_t(type)) return b.count;
        return 0;
    }
};

TEST_F(OnlineTest, TheGoldOfTheSetGrowsWithTheStageUpToItsCap) {
    struct Case {
        int32_t stage;
        const char *free, *ads;
    };
    // The expected gold is 300 and 500 times the stage, with stage 0 paid like stage 1 and caps of
    // 1000 and 2000. Stage 4 would give 1200 free gold and is held at 1000, while its 4 * 500 =
    // 2000 just meets the other cap.
    for (const Case& c : {Case{0, "300", "500"}, Case{1, "300", "500"}, Case{2, "600", "1000"},
                          Case{4, "1000", "2000"}, Case{40, "1000", "2000"}}) {
        SCOPED_TRACE(c.stage);
        bw.db->_user.stage = c.stage;
        bw.db->_user.onineRewards.reset();  // no set waiting: the showing makes one
        LOnlineReward* s = Reopen();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->txtMoneyFree->text, c.free);
        EXPECT_EQ(s->txtMoneyAds->text, c.ads);
        // Stops the test here if the set is shorter, because the items at 2 and 3 are read next.
        ASSERT_EQ(s->onlineRewards.size(), 4u);
        // Exactly one item of each pair shows, the one the set holds.
        const bool heart = s->onlineRewards[2].type == BonusType::HEART;
        // Which item of a pair is offered can differ between sets, so the expectation follows the
        // set the screen holds instead of naming one item.
        EXPECT_EQ(Shown(s->txtHeartAds), heart);
        EXPECT_EQ(Shown(s->txtExpAds), !heart);
        const bool boom = s->onlineRewards[3].type == BonusType::BOOM;
        EXPECT_EQ(Shown(s->txtBoomAds), boom);
        EXPECT_EQ(Shown(s->txtShieldAds), !boom);
        EXPECT_EQ((heart ? s->txtHeartAds : s->txtExpAds)->text,
                  std::to_string(s->onlineRewards[2].quantity));
    }
    // A waiting set is shown as it is, not drawn again.
    SetOffer({{BonusType::MONEY, 7}, {BonusType::MONEY, 9}, {BonusType::EXP_X2, 2}});
    LOnlineReward* s = Reopen();
    EXPECT_EQ(s->txtMoneyFree->text, "7");
    EXPECT_EQ(s->txtExpAds->text, "2");
    EXPECT_TRUE(Shown(s->txtExpAds));
    EXPECT_FALSE(Shown(s->txtBoomAds) || Shown(s->txtShieldAds)) << "a three-item set has no fourth";
}

TEST_F(OnlineTest, TheMenuOpensTheGiftAtFiveMinutesNotBefore) {
    // Replaces the fixture's 400 s, which would already be past the wait, with one second less
    // than the 300 s needed. The single second added later lands exactly on the limit.
    bw.db->_user.lastOnlineReward = clock.Now().AddSeconds(-299).Format("yyyyMMddHHmmss");
    lc->HideLayer("LMainMenu");
    auto* m = lc->ShowLayer<LMainMenu>("LMainMenu");
    Settle();
    ASSERT_TRUE(ClickButton(m, "btOnlineReward"));
    Settle();
    EXPECT_EQ(Screen(), nullptr) << "4:59 after the last gift";
    clock.Advance(1);
    lc->HideLayer(m);
    m = lc->ShowLayer<LMainMenu>("LMainMenu");
    Settle();
    ASSERT_TRUE(ClickButton(m, "btOnlineReward"));
    Settle();
    EXPECT_NE(Screen(), nullptr) << "5:00 after the last gift";
}

TEST_F(OnlineTest, TheFreeGiftPaysOnceAndStartsTheNextWait) {
    SetOffer(
        {{BonusType::MONEY, 600}, {BonusType::MONEY, 1000}, {BonusType::HEART, 2}, {BonusType::BOOM, 1}});
    LOnlineReward* s = Reopen();
    ASSERT_TRUE(ClickButton(s, "btCollect"));
    // Calls the listener directly and before anything settles, so the press reaches a screen that
    // is still closing. A second payment would make the gold 1200.
    s->BtCollectClickListener();  // pressed again as it closes
    Settle();
    EXPECT_EQ(bw.db->_user.gold, 600);
    EXPECT_EQ(Stored(BonusType::HEART), 0);
    EXPECT_EQ(Events("collect_online_reward_free"), 1);
    EXPECT_EQ(Screen(), nullptr);
    // The manual clock has not moved since the gift was taken, so the full five minutes remain, to
    // the second.
    EXPECT_EQ(bw.db->GetOnlineRewardTime(), 300);
    ASSERT_TRUE(bw.db->_user.onineRewards);
    EXPECT_EQ(bw.db->_user.onineRewards->size(), 4u) << "the next set waits in the profile";
    // The set just taken also began with 600, so the amount alone doesn't show a new set; it
    // matches what stage 2 gives, 2 * 300.
    EXPECT_EQ((*bw.db->_user.onineRewards)[0].quantity, 600);
}

TEST_F(OnlineTest, TheAdvertisementPaysBothGoldsAndTheBonusesAndSumsThemUp) {
    SetOffer({{BonusType::MONEY, 600},
              {BonusType::MONEY, 1000},
              {BonusType::EXP_X2, 2},
              {BonusType::IMMORTAL, 1}});
    LOnlineReward* s = Reopen();
    // Both kinds of failure must leave the same screen open and the offer unpaid, so the granted
    // video afterwards can still pay in full.
    for (Outcome failed : {Outcome::Declined, Outcome::NotLoaded}) {
        net->ForceRewarded(failed);
        ASSERT_TRUE(ClickButton(s, "btCollectAd"));
        Settle();
        EXPECT_TRUE(Toasted(screens::kTimedAdsLoading));
        EXPECT_EQ(bw.db->_user.gold, 0);
        EXPECT_EQ(Screen(), s);
    }
    const std::string before = bw.db->_user.lastOnlineReward;
    // The stamp can be worked out again exactly because the manual clock stands still during this
    // test.
    EXPECT_EQ(before, clock.Now().AddSeconds(-400).Format("yyyyMMddHHmmss"))
        << "a failed video keeps the wait";
    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(s, "btCollectAd"));
    Settle();
    // The video pays the free gold as well as its own: 600 + 1000.
    EXPECT_EQ(bw.db->_user.gold, 1600);
    EXPECT_EQ(Stored(BonusType::EXP_X2), 2);
    EXPECT_EQ(Stored(BonusType::IMMORTAL), 1);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(bw.db->GetOnlineRewardTime(), 300);
    // Keeps just these two events, in the order they were logged, so other events in between don't
    // matter but a swapped or repeated one fails.
    std::vector<std::string> order;
    for (auto& e : analytics.events)
        if (e.name == "collect_online_reward_ads" || e.name == "ad_online_reward") order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"collect_online_reward_ads", "ad_online_reward"}));
    // The summary shows the two bonuses, without an interstitial on its close.
    auto* summary = Open<LReward>();
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->showAds);
    // The two gold items are paid without an entry of their own; the two bonuses follow in the
    // order of the offer.
    ASSERT_EQ(summary->uiItems.size(), 2u);
    EXPECT_EQ(summary->uiItems[0]->txtQuantity->text, "2");
    EXPECT_EQ(summary->uiItems[0]->imgIcon->spriteName(), "bonus/exp_x2");
    EXPECT_EQ(summary->uiItems[1]->imgIcon->spriteName(), "bonus/immortal");
}

}  // namespace
