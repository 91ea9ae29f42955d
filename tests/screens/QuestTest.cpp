// The daily quests: the three kinds of quest and their claims, the advertisement quests, the order
// of the rows, and the calendar (midnight, and a clock set back).
#include <algorithm>

#include "ScreensFixture.h"
#include "battle/Pickups.h"
#include "engine/DateTime.h"
#include "screens/LMainMenu.h"
#include "screens/LQuest.h"
#include "screens/LReward.h"
#include "screens/ScreenActions.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// The clock is made before the world and dies after it (the store stamps the sign-out at teardown).
struct QuestClock {
    // Mid-afternoon leaves room to move the clock by an hour or so without crossing midnight, so
    // the hourly wait of quest 1 can be tested within one day.
    ManualClock clock{DateTime::FromParts(2026, 3, 10, 15, 0, 0)};
};

// The shipped quests: 1 free gold (200), 2/3/4 kill 50/150/300 (300 gold, 2 double-experience,
// 1500 gold by advertisement), 5/6/7 watch 2/5/8 videos (400 gold, 2 immortal, 2 top-form by
// advertisement).
struct QuestTest : QuestClock, ScreensTest {
    LQuest* quest = nullptr;

    // The order matters: the manual clock goes in before InitCheckData, so that the stamps it
    // writes come from 10 March 2026 and not from the machine's own date.
    QuestTest() {
        world.Provide<IWallClock>(&clock);
        // A fresh profile as of this clock: every quest stamped yesterday, the counters empty.
        bw.db->_user.quests.reset();
        // The quest list was just reset to null and Stamp dereferences it, so this call has to
        // fill it before a test reads a stamp.
        bw.db->InitCheckData(world.Get<GamePlayData>());
        bw.db->_user.questInfo->clear();
        // Starting at zero lets the tests compare gold with absolute sums, such as 200 after the
        // first free claim.
        bw.db->_user.gold = 0;
    }
    // This body runs first, then the ScreensTest destructor, then QuestClock's, so the clock
    // object is still alive here and through the base teardown.
    ~QuestTest() override { world.Withdraw<IWallClock>(&clock); }

    // Hides the screen if it is up and shows it anew, so that the rows reflect the current clock
    // and counters. A test that changes kills or the date calls this before reading rows. The
    // ASSERT leaves this helper but not the calling test.
    void ShowQuests() {
        // The pointer is kept after the screen closes, so it cannot tell whether the screen is up;
        // the layer lookup decides that.
        if (quest && lc->GetLayer("LQuest")) lc->HideLayer(quest);
        Settle();
        quest = lc->ShowLayer<LQuest>("LQuest");
        ASSERT_NE(quest, nullptr);
        Settle();
    }
    // Looks a row up by the quest id in its data, so the tests do not depend on the order of
    // uiItems. An id without a row records a failure and yields null.
    UILQuest* Row(int32_t id) const {
        for (UILQuest* r : quest->uiItems)
            if (r->data.id == id) return r;
        ADD_FAILURE() << "no row for quest " << id;
        return nullptr;
    }
    // Quest ids as the rows stand on screen, top to bottom.
    std::vector<int32_t> TopToBottom() const {
        // Judges the order by where the rows really stand, not by their place in uiItems, so it
        // also covers the layout.
        std::vector<UILQuest*> rows;
        for (UILQuest* r : quest->uiItems)
            if (r->gameObject()->activeSelf()) rows.push_back(r);
        // Screen y grows downwards here, so ascending y reads from top to bottom.
        std::sort(rows.begin(), rows.end(), [](UILQuest* a, UILQuest* b) {
            return a->gameObject()->GetComponent<RectTransform>()->ScreenCenter().y <
                   b->gameObject()->GetComponent<RectTransform>()->ScreenCenter().y;
        });
        std::vector<int32_t> ids;
        for (UILQuest* r : rows) ids.push_back(r->data.id);
        return ids;
    }
    std::string Des(int32_t id) const { return Row(id)->txtDes->text; }
    // Judged by the visible button, not by stored data: advertisement quests such as 4 offer
    // btAds, the others btReceive.
    bool Claimable(int32_t id) const {
        UILQuest* r = Row(id);
        return Shown(r->data.isAds ? r->btAds : r->btReceive);
    }
    // Kills of one day add up over calls: 35 and then 15 make 50. The day is taken from the clock
    // at the time of the call.
    void Kills(double n) { bw.db->UpdateKill(n, {{1, n}}); }
    // Reads the claim time from the stored user, not from the row. An unknown id gives an empty
    // string, so a comparison with a real stamp fails cleanly.
    std::string Stamp(int32_t id) const {
        for (const UserQuest& q : *bw.db->_user.quests)
            if (q.id == id) return q.timeRecieved;
        return "";
    }
};

TEST_F(QuestTest, AFreshProfileCanTakeTheFreeGoldAndCountsTheDailyQuestsFromZero) {
    ShowQuests();
    EXPECT_EQ(Des(1), "Free gold (Success)");
    EXPECT_TRUE(Claimable(1));
    EXPECT_FALSE(Shown(Row(1)->goReceiveDisable));
    EXPECT_FLOAT_EQ(Row(1)->imgProgress->fillAmount(), 1);
    // Background 1 marks a claimable row; the rows still in progress below use background 0.
    EXPECT_EQ(Row(1)->imgBg->spriteName(), quest->sprBgs[1]);
    EXPECT_EQ(Des(2), "Defeat 50 enemies (0/50)");
    EXPECT_EQ(Des(4), "[Bonus]Defeat 300 enemies (0/300)");
    EXPECT_EQ(Des(5), "Watch 2 videos (0/2)");
    for (int32_t id : {2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(id);
        UILQuest* r = Row(id);
        EXPECT_FALSE(Claimable(id));
        EXPECT_FLOAT_EQ(r->imgProgress->fillAmount(), 0);
        EXPECT_EQ(r->imgBg->spriteName(), quest->sprBgs[0]);
        // A row in progress shows one of two disabled marks, chosen by kind: quests 4 and 7 show
        // the advertisement one, the rest the plain one.
        EXPECT_EQ(Shown(r->goReceiveDisable), !r->data.isAds);
        EXPECT_EQ(Shown(r->goAdsDisable), r->data.isAds);
        EXPECT_FALSE(Shown(r->btReceive) || Shown(r->btAds) || Shown(r->goComplete));
    }
    EXPECT_EQ(Row(1)->txtReward->text, "+200");
    EXPECT_EQ(Row(6)->imgIcon->spriteName(), "bonus/immortal");
    EXPECT_EQ(Row(2)->imgIcon->spriteName(), "ui/coin");
    // Claimable first, then in progress; plain quests before advertisement quests, by id.
    EXPECT_EQ(TopToBottom(), (std::vector<int32_t>{1, 2, 3, 5, 6, 4, 7}));
}

TEST_F(QuestTest, TheFreeGoldPaysOnceAndOpensAgainMoreThanAnHourAfterTheClaim) {
    ShowQuests();
    ASSERT_TRUE(ClickButton(Row(1)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->_user.gold, 200);
    // The stamp is year, month, day, hour, minute and second run together, here 15:00:00 on 10
    // March.
    EXPECT_EQ(Stamp(1), "20260310150000");
    EXPECT_EQ(Des(1), "Free gold (0m)");
    EXPECT_FALSE(Claimable(1));
    EXPECT_TRUE(Shown(Row(1)->goReceiveDisable));
    EXPECT_EQ(TopToBottom().back(), 1) << "a claimed row goes below the others";
    // The button is hidden by now, so the handler is called directly to prove that it refuses a
    // repeated claim itself.
    Row(1)->BtReceivedClickListener();
    EXPECT_EQ(bw.db->_user.gold, 200) << "a second press pays nothing";

    // One moment of the wait, in minutes since the 15:00 claim, with the label, claim state and
    // bar fill expected then.
    struct Case {
        double minutes;
        const char* shown;
        bool claimable;
        float fill;
    };
    // The label rounds halves to the even minute: 58.5 shows 58m but 59.5 shows 60m. The fill is
    // minutes / 60, capped at 1. At exactly 60 the label already reads Success while the claim is
    // still closed, because the wait must be exceeded; 60.5 opens it.
    const Case cases[] = {
        {30, "(30m)", false, 0.5f},  {58.5, "(58m)", false, 58.5f / 60}, {59.5, "(60m)", false, 59.5f / 60},
        {60, "(Success)", false, 1}, {60.5, "(Success)", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        // Set from the fixed claim time, not advanced from the previous case, so the cases do not
        // add up.
        clock.Set(DateTime::FromParts(2026, 3, 10, 15, 0, 0).AddSeconds(c.minutes * 60));
        ShowQuests();
        EXPECT_EQ(Des(1), std::string("Free gold ") + c.shown);
        EXPECT_EQ(Claimable(1), c.claimable);
        EXPECT_NEAR(Row(1)->imgProgress->fillAmount(), c.fill, 1e-5);
    }
    // The clock still stands at the last case, 60.5 minutes, so this second claim brings the gold
    // to 200 + 200.
    ASSERT_TRUE(ClickButton(Row(1)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->_user.gold, 400);
}

TEST_F(QuestTest, TheFreeGoldsWaitRunsOnWhileTheScreenIsOpen) {
    Kills(50);  // the first kill quest waits on top for its claim
    ShowQuests();
    ASSERT_TRUE(ClickButton(Row(1)->gameObject(), "btReceive"));
    clock.Advance(10 * 60);
    // The wall clock and the world's time move separately: Advance changes what the refresh will
    // read, and stepping just over one refresh period makes the refresh happen.
    StepFor(world, LQuest::kRefreshSeconds + 0.1f);
    EXPECT_EQ(Des(1), "Free gold (0m)") << "claimed in this showing: the row stays as it is";

    // A new showing ends the frozen state of the claimed row, which now shows the ten minutes
    // passed.
    ShowQuests();
    EXPECT_EQ(Des(1), "Free gold (10m)");
    clock.Advance(20 * 60);
    StepFor(world, LQuest::kRefreshSeconds + 0.1f);
    EXPECT_EQ(Des(1), "Free gold (30m)");
    EXPECT_NEAR(Row(1)->imgProgress->fillAmount(), 0.5f, 1e-5);
    // Quest 1 is still waiting at 30 of 60 minutes, so the claimable kill quest leads.
    EXPECT_EQ(TopToBottom().front(), 2);
    // 10 + 20 + 31 = 61 minutes since the claim, just past the hour. The row must open and move to
    // the top without another showing.
    clock.Advance(31 * 60);
    StepFor(world, LQuest::kRefreshSeconds + 0.1f);
    EXPECT_TRUE(Claimable(1));
    EXPECT_EQ(TopToBottom().front(), 1);
    ASSERT_TRUE(ClickButton(Row(1)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->_user.gold, 400);
    EXPECT_EQ(TopToBottom().front(), 2);
}

TEST_F(QuestTest, AKillQuestFillsWithTodaysKillsAndIsDoneForTheDayOnceClaimed) {
    Kills(35);
    ShowQuests();
    EXPECT_EQ(Des(2), "Defeat 50 enemies (35/50)");
    EXPECT_NEAR(Row(2)->imgProgress->fillAmount(), 0.7f, 1e-5);
    EXPECT_FALSE(Claimable(2));

    Kills(15);
    ShowQuests();
    EXPECT_EQ(Des(2), "Defeat 50 enemies (50/50)");
    EXPECT_TRUE(Claimable(2));
    EXPECT_EQ(Row(2)->imgProgress->spriteName(), quest->sprProgresses[1]);
    // The same order as on a fresh profile: quest 2 is now claimable, but it already stood between
    // 1 and 3 by id.
    EXPECT_EQ(TopToBottom(), (std::vector<int32_t>{1, 2, 3, 5, 6, 4, 7}));
    ASSERT_TRUE(ClickButton(Row(2)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->_user.gold, 300);
    EXPECT_TRUE(Shown(Row(2)->goComplete));
    EXPECT_FALSE(Claimable(2));
    EXPECT_EQ(TopToBottom(), (std::vector<int32_t>{1, 3, 5, 6, 4, 7, 2}));

    // Shown again the same day: still claimed, whatever is killed.
    Kills(100);
    ShowQuests();
    EXPECT_TRUE(Row(2)->isReceived);
    EXPECT_TRUE(Shown(Row(2)->goComplete));
    EXPECT_FALSE(Claimable(2));
    // 35 + 15 + 100 = 150 kills against a goal of 50, so the fill is capped at 1. The same 150
    // complete quest 3.
    EXPECT_FLOAT_EQ(Row(2)->imgProgress->fillAmount(), 1);
    EXPECT_TRUE(Claimable(3)) << "150 kills today";
    EXPECT_EQ(TopToBottom().back(), 2);
}

// Gold flies to the gold bar; any other reward kind is stored and shown on the reward summary.
TEST_F(QuestTest, AClaimOfABonusKindStoresTheItemsAndShowsThemInsteadOfFlyingGold) {
    // 150 kills complete both quest 2, which pays gold, and quest 3, which pays items, so the two
    // kinds of claim can be compared in one showing.
    Kills(150);
    ShowQuests();
    ASSERT_TRUE(ClickButton(Row(2)->gameObject(), "btReceive"));
    EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(UILQuest::kGoldIcons));
    EXPECT_EQ(lc->GetLayer("LReward"), nullptr);
    // Lets the gold icons land first; otherwise the zero count after the next claim would prove
    // nothing.
    Settle(2);

    // The fixture does not reset item counts, so the gain is measured against the count before the
    // claim.
    const int32_t before = bw.db->GetItemCount(BonusType::EXP_X2);
    ASSERT_TRUE(ClickButton(Row(3)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->GetItemCount(BonusType::EXP_X2), before + 2);
    EXPECT_EQ(bw.db->_user.gold, 300);
    EXPECT_EQ(gc.flyItems()->FlyingCount(), 0u);
    EXPECT_NE(lc->GetLayer("LReward"), nullptr);
    EXPECT_TRUE(Row(3)->isReceived);
}

TEST_F(QuestTest, KillsBeforeMidnightDoNotCountForTheNextDay) {
    clock.Set(DateTime::FromParts(2026, 3, 10, 23, 50, 0));
    Kills(60);
    ShowQuests();
    ASSERT_TRUE(ClickButton(Row(2)->gameObject(), "btReceive"));
    Kills(40);
    ShowQuests();
    // The label shows the full 60 + 40 kills and is not capped at the goal, unlike the fill.
    EXPECT_EQ(Des(2), "Defeat 50 enemies (100/50)");
    EXPECT_FALSE(Claimable(2));

    // Fifteen minutes later but on a new date: the calendar day resets a kill quest, not the time
    // since its claim.
    clock.Set(DateTime::FromParts(2026, 3, 11, 0, 5, 0));
    ShowQuests();
    EXPECT_EQ(Des(2), "Defeat 50 enemies (0/50)");
    EXPECT_FALSE(Row(2)->isReceived);
    EXPECT_FALSE(Shown(Row(2)->goComplete));
    EXPECT_FALSE(Claimable(2));
    Kills(15);  // the day's first run restarts the counter from its own kills
    ShowQuests();
    EXPECT_EQ(Des(2), "Defeat 50 enemies (15/50)");
    Kills(35);
    ShowQuests();
    EXPECT_TRUE(Claimable(2));
    ASSERT_TRUE(ClickButton(Row(2)->gameObject(), "btReceive"));
    // 300 for each of the two days.
    EXPECT_EQ(bw.db->_user.gold, 600);
}

TEST_F(QuestTest, AnAdvertisementQuestIsClaimedByOneMoreVideoAndOnlyOnce) {
    // 300 kills complete quests 2, 3 and 4 together, so the advertisement quest can be ordered
    // against claimable plain ones.
    Kills(300);
    ShowQuests();
    UILQuest* r = Row(4);
    EXPECT_TRUE(Shown(r->btAds));
    EXPECT_FALSE(Shown(r->btReceive) || Shown(r->goReceiveDisable) || Shown(r->goAdsDisable));
    // Claimable plain quests, then the claimable advertisement quest, then the rest.
    EXPECT_EQ(TopToBottom(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));

    // A video that is not loaded must leave the quest open: a toast appears, no gold is paid and
    // the button stays for another try.
    net->ForceRewarded(Outcome::NotLoaded);
    ASSERT_TRUE(ClickButton(r->gameObject(), "btAds"));
    Settle();
    EXPECT_TRUE(Toasted(screens::kAdsLoading));
    EXPECT_EQ(bw.db->_user.gold, 0);
    EXPECT_FALSE(r->isReceived);
    EXPECT_TRUE(Shown(r->btAds));

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(r->gameObject(), "btAds"));
    Settle(2.5f);
    EXPECT_EQ(bw.db->_user.gold, 1500);
    EXPECT_EQ(Events(UILQuest::kAdsEvent), 1);
    EXPECT_TRUE(r->isReceived);
    EXPECT_TRUE(Shown(r->goComplete));
    EXPECT_TRUE(Shown(r->goAdsDisable));
    EXPECT_FALSE(Shown(r->btAds));
    EXPECT_EQ(TopToBottom().back(), 4);

    // A second advertisement claim before the screen is shown again pays nothing.
    net->ForceRewarded(Outcome::Granted);
    // Called directly because btAds is hidden. The video would be granted, so the unchanged gold
    // and event count show that the claimed state stops the second payment.
    r->BtAdsClickListener();
    Settle(2.5f);
    EXPECT_EQ(bw.db->_user.gold, 1500);
    EXPECT_EQ(Events(UILQuest::kAdsEvent), 1);
}

TEST_F(QuestTest, TheVideoQuestsCountTodaysRewardedAdvertisements) {
    bw.db->AdsUpdate();
    ShowQuests();
    EXPECT_EQ(Des(5), "Watch 2 videos (1/2)");
    EXPECT_NEAR(Row(5)->imgProgress->fillAmount(), 0.5f, 1e-5);
    bw.db->AdsUpdate();
    ShowQuests();
    EXPECT_TRUE(Claimable(5));
    ASSERT_TRUE(ClickButton(Row(5)->gameObject(), "btReceive"));
    EXPECT_EQ(bw.db->_user.gold, 400);
    // A full day of seconds lands on 15:00 the next day, where the two videos no longer count.
    clock.Advance(86400);
    ShowQuests();
    EXPECT_EQ(Des(5), "Watch 2 videos (0/2)");
}

// A claim stamped later than the clock (the clock was set back) counts as made now: the quest
// never pays twice for one day and never waits for the clock to catch up with the stamp.
TEST_F(QuestTest, AClockSetBackNeitherPaysTwiceNorLocksAQuest) {
    Kills(60);
    clock.Set(DateTime::FromParts(2026, 3, 14, 12, 0, 0));  // four days ahead
    Kills(60);
    ShowQuests();
    ASSERT_TRUE(ClickButton(Row(1)->gameObject(), "btReceive"));
    ASSERT_TRUE(ClickButton(Row(2)->gameObject(), "btReceive"));
    // 200 from the free gold and 300 from the kill quest, both stamped 14 March.
    EXPECT_EQ(bw.db->_user.gold, 500);

    clock.Set(DateTime::FromParts(2026, 3, 10, 16, 0, 0));  // back to the real day
    ShowQuests();
    // Showing the screen is enough to pull both stamps back to the present time; no claim is
    // needed.
    EXPECT_EQ(Stamp(1), "20260310160000");
    EXPECT_EQ(Stamp(2), "20260310160000");
    // Searches the saved form of the user for the old stamp, since a correction made in memory
    // alone would be lost on the next load.
    EXPECT_EQ(bw.db->SerializeUser().find("20260314120000"), std::string::npos)
        << "the pulled-back stamps are saved";
    EXPECT_TRUE(Row(2)->isReceived) << "counted as claimed today";
    EXPECT_FALSE(Claimable(2));
    EXPECT_EQ(Des(1), "Free gold (0m)");
    EXPECT_FALSE(Claimable(1));

    clock.Advance(61 * 60);
    ShowQuests();
    EXPECT_TRUE(Claimable(1)) << "an hour after now, not after the stamp four days ahead";
    // Still before the original 14 March stamp, so the claim can open only because that stamp was
    // pulled back to 10 March.
    clock.Set(DateTime::FromParts(2026, 3, 11, 9, 0, 0));
    Kills(50);
    ShowQuests();
    EXPECT_TRUE(Claimable(2)) << "the next day opens the kill quest again";
}

TEST_F(QuestTest, TheRowsAreBuiltOnceAndRefreshedOnEveryShowing) {
    ShowQuests();
    const size_t children = quest->goContent->childCount();
    const size_t quests = world.Get<GamePlayData>().listQuest.size();
    EXPECT_EQ(quest->uiItems.size(), quests);
    // Closes through the screen's own button, so the next ShowQuests meets a kept pointer to a
    // hidden screen.
    ASSERT_TRUE(ClickButton(quest, "btClose"));
    Settle();
    EXPECT_EQ(lc->GetLayer("LQuest"), nullptr);
    Kills(50);
    // The two calls cover both paths: showing a closed screen, then hiding and showing an open
    // one. Neither may add rows.
    ShowQuests();
    ShowQuests();
    EXPECT_EQ(quest->uiItems.size(), quests);
    EXPECT_EQ(quest->goContent->childCount(), children);
    EXPECT_TRUE(Claimable(2));
}

TEST_F(QuestTest, TheMenuOpensTheQuestsOnceThePlayerHasMoreThanTenKills) {
    // The smallest whole total above the limit of ten.
    bw.db->_user.totalKill = 11;
    bw.db->GetQuestInfo(1).timeUpdate = clock.Now().Format("yyyyMMdd");  // no daily popup
    auto* menu = Open<LMainMenu>();
    ASSERT_NE(menu, nullptr);
    // The menu was already up before the kill total was set, so it is shown anew with the new
    // total in place.
    lc->HideLayer(menu);
    Settle();
    menu = lc->ShowLayer<LMainMenu>("LMainMenu");
    Settle();
    ASSERT_TRUE(ClickButton(menu, "btMission"));
    Settle();
    // Finds the screen that the menu button opened instead of showing one, so a button that does
    // nothing fails here.
    quest = Open<LQuest>();
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->uiItems.size(), world.Get<GamePlayData>().listQuest.size());
}

}  // namespace
