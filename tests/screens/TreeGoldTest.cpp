// The gold tree through its buttons on a moved wall clock: planting by gold or advertisement, the
// growth stages, the harvests and the day's rising offers.
#include "ScreensFixture.h"
#include "battle/Pickups.h"
#include "engine/DateTime.h"
#include "screens/LTreeGold.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Runs the tree screen on a hand-moved clock that starts at nine in the morning, with exactly 5000
// gold in the profile. World frames and wall time are separate here: Settle steps frames and
// leaves the clock alone, and only Pass moves both. Expected prices, times and rewards are read
// from the world's own table, so the tests hold when its numbers change.
struct TreeGoldTest : ScreensTest {
    ManualClock clock{DateTime::FromParts(2026, 6, 10, 9, 0, 0)};
    const DataTree& table = world.Get<GamePlayData>().treeDatas;

    TreeGoldTest() {
        world.Provide<IWallClock>(&clock);
        // UpdateGold adds a difference, so the present balance is subtracted: a profile holding
        // 200 receives 4800.
        bw.db->UpdateGold(5000 - bw.db->_user.gold);
    }
    // The world belongs to the base class and outlives `clock`, so the pointer has to be withdrawn
    // before the member is destroyed.
    ~TreeGoldTest() override { world.Withdraw<IWallClock>(&clock); }

    // Creates the record when the profile has none, so a test can set a tier or read zero gold
    // before anything was planted.
    UserTree& Tree() {
        if (!bw.db->_user.userTree) bw.db->_user.userTree.emplace();
        return *bw.db->_user.userTree;
    }
    LTreeGold* Show() {
        // An open screen is closed first, so that the stage is worked out anew from the clock and
        // the profile. Callers take the returned pointer in place of the one they held.
        if (lc->GetLayer("LTreeGold")) lc->HideLayer("LTreeGold");
        auto* t = lc->ShowLayer<LTreeGold>("LTreeGold");
        Settle();
        return t;
    }
    // The wall clock and the frames move on together, a second at a time.
    void Pass(double seconds) {
        // A part of a second counts as a whole step: Pass(0.5) moves one second. The clock goes
        // first, so the frame already sees the new time.
        for (double s = 0; s < seconds; s += 1) {
            clock.Advance(1);
            world.Step(1);
        }
    }
    // Toasts show one at a time: a message may wait behind the one on screen.
    static bool ToastShownOrWaiting(const std::string& text) {
        if (auto* n = NimbNotifyController::InstanceOrNull())
            for (auto& t : n->notis) {
                // Looks at the item on screen and at the queue behind it, where Toasted reads the
                // displayed text alone.
                if (!t || !t->gameObject()->activeSelf()) continue;
                if (t->currentItem.content == text) return true;
                for (auto& waiting : t->contents)
                    if (waiting.content == text) return true;
            }
        return false;
    }
    // Only the press is asserted, not the planting, so the case of too little gold can use it as
    // well.
    void PlantWithGold(LTreeGold* t) { ASSERT_TRUE(ClickButton(t, "btPriceGold")); }
    void ExpectPlantOffer(LTreeGold* t, int32_t tier) {
        // Minutes are cut, not rounded: 90 seconds would read as 1.
        const std::string minutes = std::to_string(int(table.GetTime(tier) / 60));
        const std::string reward = std::to_string(int(table.GetReward(tier)));
        EXPECT_EQ(t->txtDesc->text, "Plant a tree for " + minutes + " minutes to get " + reward);
        EXPECT_EQ(t->txtPrice->text, std::to_string(int(table.GetPrice(tier))));
        EXPECT_EQ(t->ShownTree(), 0);
        EXPECT_TRUE(Shown(t->goBtPriceGold));
        EXPECT_TRUE(Shown(t->goBtPriceFree));
        EXPECT_FALSE(Shown(t->goBtCollect));
        EXPECT_FALSE(Shown(t->goBtBonusAd));
    }
};

TEST_F(TreeGoldTest, APlantedTreeGrowsThroughItsStagesAndRipensWithBothCollectButtons) {
    LTreeGold* t = Show();
    ASSERT_NE(t, nullptr);
    ExpectPlantOffer(t, 0);
    PlantWithGold(t);
    const double time = table.GetTime(0);
    EXPECT_EQ(bw.db->_user.gold, 5000 - table.GetPrice(0));
    EXPECT_EQ(Tree().gold, table.GetReward(0));
    EXPECT_EQ(t->txtGold->text, "+" + std::to_string(int(table.GetReward(0))));
    EXPECT_TRUE(Shown(t->txtWait->gameObject()));
    EXPECT_EQ(Events("gold_treegold_plant"), 1);
    // The stage shown when the screen opens at each share of the growing time.
    struct Case {
        double share;
        int32_t tree;
    };
    // Both limits belong to the later stage: exactly half the time gives tree 2 and exactly the
    // whole gives tree 3. The share of 3 stands for a tree left long after it ripened.
    for (Case c : {Case{0, 1}, Case{0.49, 1}, Case{0.5, 2}, Case{0.99, 2}, Case{1, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.share);
        // The planting is moved back instead of the clock forward. With a growing time of 600
        // seconds, a share of 0.5 at 09:00:00 stores 20260610085500.
        Tree().lastPlant = clock.Now().AddSeconds(-c.share * time).Format("yyyyMMddHHmmss");
        t = Show();
        EXPECT_EQ(t->ShownTree(), c.tree);
        const bool ripe = c.share >= 1;
        EXPECT_EQ(Shown(t->goBtCollect), ripe);
        EXPECT_EQ(Shown(t->goBtBonusAd), ripe);
        EXPECT_EQ(Shown(t->nimbCountdown->gameObject()), !ripe);
        EXPECT_FALSE(Shown(t->goBtPriceGold));
        if (ripe) {
            EXPECT_EQ(t->txtXGold->text, "x2");
        }
    }
    // Left open, the screen follows the growth by itself: half-way tree 2, at the end the harvest.
    Tree().lastPlant = clock.Now().Format("yyyyMMddHHmmss");
    t = Show();
    // The extra second carries the clock past the half-way mark; the second pass then ends two
    // seconds after ripening.
    Pass(time / 2 + 1);
    EXPECT_EQ(t->ShownTree(), 2);
    EXPECT_FALSE(Shown(t->goBtCollect));
    Pass(time / 2 + 1);
    EXPECT_EQ(t->ShownTree(), 3);
    EXPECT_TRUE(Shown(t->goBtCollect));
    EXPECT_TRUE(Shown(t->goBtBonusAd));
}

TEST_F(TreeGoldTest, HarvestsOnOneDayClimbTheTiersAndTheNextDayStartsAgain) {
    LTreeGold* t = Show();
    // A running balance kept beside the profile's: each round takes off the tier's price and adds
    // its reward.
    double gold = 5000;
    for (int32_t tier : {0, 1}) {
        SCOPED_TRACE(tier);
        ExpectPlantOffer(t, tier);
        PlantWithGold(t);
        gold -= table.GetPrice(tier);
        Pass(table.GetTime(tier) + 1);
        ASSERT_TRUE(ClickButton(t, "btCollect"));
        EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(LTreeGold::kCollectIcons));
        gold += table.GetReward(tier);
        EXPECT_EQ(bw.db->_user.gold, gold);
        Settle(3);  // the icons arrive
        EXPECT_EQ(Tree().index, tier + 1);
    }
    EXPECT_EQ(Events("free_treegold_collect"), 2);
    // A second press on a harvest already taken pays nothing and climbs no tier.
    t->BtCollectClickListener();
    EXPECT_EQ(bw.db->_user.gold, gold);
    EXPECT_EQ(Tree().index, 2);
    ExpectPlantOffer(t, 2);
    // Planted late in the evening and harvested the next morning: the new day's first offer.
    clock.Set(DateTime::FromParts(2026, 6, 10, 23, 55, 0));
    t = Show();
    PlantWithGold(t);
    clock.Set(DateTime::FromParts(2026, 6, 11, 8, 0, 0));
    t = Show();
    ASSERT_TRUE(ClickButton(t, "btCollect"));
    // The harvest came from the third offer, yet the index is 0 and not 3: a tree planted the day
    // before does not count towards the new day's tiers.
    EXPECT_EQ(Tree().index, 0);
    ExpectPlantOffer(t, 0);
    // A day after harvests, with nothing planted, also starts at the first offer.
    PlantWithGold(t);
    Pass(table.GetTime(0) + 1);
    ASSERT_TRUE(ClickButton(t, "btCollect"));
    ASSERT_EQ(Tree().index, 1);
    clock.Set(DateTime::FromParts(2026, 6, 12, 8, 0, 0));
    ExpectPlantOffer(Show(), 0);
}

TEST_F(TreeGoldTest, ATierPastTheTableOffersItsLastEntry) {
    // With three entries the index would be 8 and the offer that of entry 2.
    Tree().index = int32_t(table.prices.size()) + 5;
    LTreeGold* t = Show();
    const int32_t last = int32_t(table.prices.size()) - 1;
    ExpectPlantOffer(t, last);
    EXPECT_EQ(t->price, table.prices.back());
    EXPECT_EQ(t->gold, table.rewards.back());
    EXPECT_EQ(t->time, table.times.back());
}

TEST_F(TreeGoldTest, TooLittleGoldOrNoAdvertisementPlantsNothing) {
    LTreeGold* t = Show();
    // Leaves the balance one coin below the price, the nearest amount that must be refused.
    bw.db->UpdateGold(table.GetPrice(0) - 1 - bw.db->_user.gold);
    PlantWithGold(t);
    EXPECT_TRUE(Toasted("Not enought Gold"));
    EXPECT_EQ(bw.db->_user.gold, table.GetPrice(0) - 1);
    for (Outcome o : {Outcome::NotLoaded, Outcome::Declined}) {
        net->ForceRewarded(o);
        ASSERT_TRUE(ClickButton(t, "btPriceFree"));
        // The refusal for gold may still be on screen, so this message can be waiting in the
        // queue.
        EXPECT_TRUE(ToastShownOrWaiting(LTreeGold::kAdsLoading));
        Settle();
    }
    EXPECT_EQ(Tree().gold, 0);
    ExpectPlantOffer(t, 0);
    // Counts cannot be negative, so a sum of zero rules out both events.
    EXPECT_EQ(Events("gold_treegold_plant") + Events("ad_treegold_plant"), 0);
}

TEST_F(TreeGoldTest, AnAdvertisementPlantsForFreeAndDoublesTheHarvest) {
    LTreeGold* t = Show();
    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(t, "btPriceFree"));
    Settle();
    EXPECT_TRUE(t->isRewarded);
    EXPECT_EQ(bw.db->_user.gold, 5000);
    EXPECT_EQ(Tree().gold, table.GetReward(0));
    EXPECT_EQ(Events("ad_treegold_plant"), 1);
    // The screen stays open from planting to leaving. Reopening it with Show would start a new
    // showing, and the check on the way out depends on this one.
    Pass(table.GetTime(0) + 1);
    ASSERT_TRUE(ClickButton(t, "btBonusAd"));
    Settle();
    EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(LTreeGold::kCollectAdIcons));
    EXPECT_EQ(bw.db->_user.gold, 5000 + table.GetReward(0) * table.bonus);
    EXPECT_EQ(Tree().index, 1);
    EXPECT_EQ(Events("ad_treegold_collect"), 1);
    ExpectPlantOffer(t, 1);
    // Planted by advertisement in this showing: the way out shows no interstitial.
    ASSERT_TRUE(ClickButton(t, "btBack"));
    // Read before any further frame, while an advertisement started by the press would still be
    // up.
    EXPECT_FALSE(net->IsShowing());
    Settle();
    EXPECT_EQ(lc->GetLayer("LTreeGold"), nullptr);
}

TEST_F(TreeGoldTest, AClockSetBackNeitherPaysTwiceNorMakesTheWaitLongerThanTheGrowingTime) {
    LTreeGold* t = Show();
    PlantWithGold(t);
    const double time = table.GetTime(0);
    // The stored planting time now lies three days ahead. Simple subtraction would add 259200
    // seconds to the wait, so the countdown is held to the growing time at most.
    clock.Advance(-3 * 86400.0);  // three days back
    t = Show();
    EXPECT_EQ(t->ShownTree(), 1);
    EXPECT_FALSE(Shown(t->goBtCollect));
    EXPECT_LE(t->nimbCountdown->GetSeconds(), time);
    Pass(time + 1);
    ASSERT_TRUE(Shown(t->goBtCollect));
    ASSERT_TRUE(ClickButton(t, "btCollect"));
    const double paid = bw.db->_user.gold;
    // Returns to about a second after the screen was reopened, when the tree was still growing.
    // The harvest is already taken, so neither the screen nor a direct call may pay again.
    clock.Advance(-time);
    t = Show();
    EXPECT_FALSE(Shown(t->goBtCollect));
    t->BtCollectClickListener();
    EXPECT_EQ(bw.db->_user.gold, paid);
}

}  // namespace
