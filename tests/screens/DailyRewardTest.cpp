// The seven-day login reward on a moved wall clock: one claim per calendar day through the claim
// button, the rows' marks, a missed day, the week's character and a clock set back.
#include "ScreensFixture.h"
#include "battle/Pickups.h"
#include "engine/DateTime.h"
#include "screens/LDailyReward.h"
#include "screens/UILDaily.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

struct DailyRewardTest : ScreensTest {
    ManualClock clock{DateTime::FromParts(2026, 6, 10, 9, 0, 0)};
    const std::vector<DataDailyReward>& days = world.Get<GamePlayData>().dailyRewards;

    DailyRewardTest() {
        world.Provide<IWallClock>(&clock);
        // A brand-new login record: nothing claimed, stamped yesterday.
        if (auto& list = bw.db->_user.questInfo)
            std::erase_if(*list,
                          [](const QuestInfo& q) { return q.id == DatabaseController::kCounterLogin; });
        bw.db->UpdateGold(-bw.db->_user.gold);
    }
    ~DailyRewardTest() override { world.Withdraw<IWallClock>(&clock); }

    LDailyReward* Show() {
        if (lc->GetLayer("LDailyReward")) lc->HideLayer("LDailyReward");
        auto* d = lc->ShowLayer<LDailyReward>("LDailyReward");
        Settle();
        return d;
    }
    void NextDay(int n = 1) { clock.Set(clock.Now().AddDays(n)); }
    double Claimed() { return bw.db->GetQuestInfo(1).count; }
    // The day claimable on this showing (0: none), checked against the rows' marks and the buttons.
    int32_t Claimable(LDailyReward* d) {
        const int32_t claimed = int32_t(Claimed());
        int32_t open = 0;
        for (UILDaily* row : d->uiLDailies) {
            const int32_t id = row->data.id;
            EXPECT_EQ(Shown(row->gRecieved), id <= claimed) << "day " << id;
            if (Shown(row->gSuccess) && !Shown(row->gRecieved)) {
                EXPECT_EQ(open, 0) << "two claimable days";
                open = id;
            }
        }
        // The row claimable when the screen opened stays its claim row, received once claimed.
        EXPECT_EQ(d->uiDaily && !d->uiDaily->IsReceived() ? d->uiDaily->data.id : 0, open);
        EXPECT_EQ(Shown(d->btClaim), open != 0);
        EXPECT_EQ(Shown(d->goClaimDisable), open == 0);
        return open;
    }
};

TEST_F(DailyRewardTest, ANewProfileClaimsDayOneOnceAndTheNextCalendarDayOpensDayTwo) {
    LDailyReward* d = Show();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->uiLDailies.size(), 7u);
    EXPECT_EQ(d->uiLDailies[0]->txtTitle->text, "Day 1");
    EXPECT_EQ(d->uiLDailies[0]->txtCount->text, std::to_string(days[0].count));
    EXPECT_EQ(Claimable(d), 1);
    ASSERT_TRUE(ClickButton(d, "btClaim"));
    EXPECT_EQ(bw.db->_user.gold, days[0].count);
    EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(UILDaily::kGoldIcons));
    EXPECT_EQ(Claimed(), 1);
    EXPECT_EQ(Claimable(d), 0);
    // The same day, late in the evening, offers nothing, and a second press pays nothing.
    d->ButtonClaimClickListener();
    clock.Set(DateTime::FromParts(2026, 6, 10, 23, 59, 59));
    d = Show();
    EXPECT_EQ(Claimable(d), 0);
    d->ButtonClaimClickListener();
    EXPECT_EQ(bw.db->_user.gold, days[0].count);
    // One second later it is the next calendar day.
    clock.Advance(1);
    d = Show();
    EXPECT_EQ(Claimable(d), 2);
    // Another day's row pays nothing when tapped: only today's claim does.
    d->uiLDailies[4]->BtReceiveClickListener();
    EXPECT_EQ(Claimed(), 1);
    ASSERT_TRUE(ClickButton(d, "btClaim"));
    EXPECT_EQ(bw.db->_user.gold, days[0].count + days[1].count);
    EXPECT_EQ(Claimable(d), 0);
}

TEST_F(DailyRewardTest, AMissedDayKeepsTheWeekAndTheSeventhDayUnlocksItsCharacter) {
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        LDailyReward* d = Show();
        ASSERT_EQ(Claimable(d), day);
        const double gold = bw.db->_user.gold;
        ASSERT_TRUE(ClickButton(d, "btClaim"));
        const DataDailyReward& r = days[size_t(day - 1)];
        if (r.reward != 0) {
            EXPECT_EQ(bw.db->_user.gold, gold);
            UserSkin* skin = bw.db->_user.GetUserSkinById(r.reward);
            ASSERT_NE(skin, nullptr);
            EXPECT_EQ(skin->percent, 100);
        } else {
            EXPECT_EQ(bw.db->_user.gold, gold + r.count);
        }
        NextDay(day == 3 ? 3 : 1);  // days 4 and 5 of the calendar are missed
    }
    EXPECT_EQ(days[6].reward, 2002);
    EXPECT_EQ(Claimed(), 7);
    // The week is over: nothing more, on any later day.
    NextDay(5);
    EXPECT_EQ(Claimable(Show()), 0);
}

TEST_F(DailyRewardTest, AClockSetBackPaysNothingTwiceAndTheNextClaimComesTheFollowingDay) {
    ASSERT_TRUE(ClickButton(Show(), "btClaim"));
    clock.Set(DateTime::FromParts(2030, 1, 1, 9, 0, 0));  // a clock far ahead: day 2 is claimed there
    ASSERT_TRUE(ClickButton(Show(), "btClaim"));
    ASSERT_EQ(Claimed(), 2);
    clock.Set(DateTime::FromParts(2026, 6, 12, 9, 0, 0));  // back to the true date
    LDailyReward* d = Show();
    EXPECT_EQ(Claimable(d), 0);
    d->ButtonClaimClickListener();
    EXPECT_EQ(Claimed(), 2);
    EXPECT_EQ(bw.db->GetQuestInfo(1).timeUpdate, "20260612");
    // Not locked until 2030: the next calendar day offers day 3.
    NextDay();
    EXPECT_EQ(Claimable(Show()), 3);
}

TEST_F(DailyRewardTest, CollectClosesTheScreenAndClosingStampsTheSignOut) {
    LDailyReward* d = Show();
    clock.Advance(90);
    ASSERT_TRUE(ClickButton(d, "btCollect"));
    Settle();
    EXPECT_EQ(lc->GetLayer("LDailyReward"), nullptr);
    EXPECT_EQ(bw.db->_user.lastSignout, clock.Now().Format("yyyyMMddHHmmss"));
    EXPECT_EQ(Claimed(), 0);  // closing claims nothing
}

}  // namespace
