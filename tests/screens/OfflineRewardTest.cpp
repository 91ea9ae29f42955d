// The gold for the time away: what the screen reads for each time away, the two ways of taking it
// from the scene start's prompt, and a clock set back before the last sign-out.
#include "ScreensFixture.h"
#include "engine/DateTime.h"
#include "screens/LOfflineReward.h"
#include "screens/TimedRewardAds.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr const char* kStamp = "yyyyMMddHHmmss";

// The clock exists before the scene: its start reads the time away.
struct ClockFirst {
    ManualClock clock{DateTime::FromParts(2026, 3, 10, 15, 30)};
};

// The game starts `Away` seconds after the last sign-out (negative: the clock was set back).
template <int Away>
struct AwayTest : ClockFirst, ScreensTest {
    AwayTest()
        : ScreensTest([this](BattleWorld& b) {
              b.world.Provide<IWallClock>(&clock);
              b.db->_user.gold = 100;
              b.db->_user.lastSignout = clock.Now().AddSeconds(-Away).Format(kStamp);
          }) {}
    LOfflineReward* Screen() const { return Open<LOfflineReward>(); }
    std::string Now() const { return clock.Now().Format(kStamp); }
};

using TwoHoursAway = AwayTest<7200>;
using HalfAnHourAway = AwayTest<1800>;
using ClockSetBack = AwayTest<-3600>;

TEST_F(TwoHoursAway, TheTimeAwayReadsAsItsShareOfTheFullPeriod) {
    LOfflineReward* s = Screen();
    ASSERT_NE(s, nullptr);
    struct Case {
        float seconds;
        const char* time;
        float fill;
        double money, bonus;
        const char* moneyText;
    };
    const Case cases[] = {
        {7200, "2h/8h", 0.25f, 250, 750, "250"},
        {5400, "1.5h/8h", 0.1875f, 187.5, 562, "188"},  // unrounded money; the bonus rounded down
        {28800, "8h/8h", 1, 1000, 3000, "1000"},
        {36000, "8h/8h", 1, 1000, 3000, "1000"},  // capped at the full period
        {3600, "1h/8h", 0.125f, 125, 375, "125"},
        {0, "0h/8h", 0, 0, 0, "0"},
        {-7200, "0h/8h", 0, 0, 0, "0"},  // never a negative reward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        s->Init(c.seconds);
        EXPECT_EQ(s->txtTime->text, c.time);
        EXPECT_FLOAT_EQ(s->imgProgress->fillAmount(), c.fill);
        EXPECT_DOUBLE_EQ(s->money, c.money);
        EXPECT_DOUBLE_EQ(s->moneyBonus, c.bonus);
        EXPECT_EQ(s->txtMoney->text, c.moneyText);
        EXPECT_EQ(s->txtAdBonus->text, "X3");
    }
    for (auto [hours, text] : {std::pair{1.25, "1.3"}, {1.04, "1"}, {7.96, "8"}, {0.5, "0.5"}})
        EXPECT_EQ(LOfflineReward::FormatHours(hours), text) << hours;
}

TEST_F(TwoHoursAway, CollectingPaysOnceAndStartsTheNextPeriodAway) {
    ASSERT_TRUE(PromptOpen(PromptKind::OfflineReward));
    LOfflineReward* s = Screen();
    ASSERT_NE(s, nullptr);
    Settle();
    EXPECT_EQ(s->txtTime->text, "2h/8h");
    EXPECT_EQ(s->txtMoney->text, "250");
    clock.Advance(30);
    ASSERT_TRUE(ClickButton(s, "btCollect"));
    s->BtCollectClickListener();  // a second press as it closes pays nothing
    Settle();
    EXPECT_EQ(bw.db->_user.gold, 350);
    EXPECT_EQ(Events("collect_offline_reward"), 1);
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(bw.db->_user.lastSignout, Now()) << "the next time away starts at the close";
    EXPECT_EQ(bw.db->GetOfflineSeconds(), 0);
}

TEST_F(TwoHoursAway, TheAdvertisementTriplesTheGoldAndAMissingOneChangesNothing) {
    LOfflineReward* s = Screen();
    ASSERT_NE(s, nullptr);
    Settle();
    for (Outcome failed : {Outcome::Declined, Outcome::NotLoaded}) {
        net->ForceRewarded(failed);
        ASSERT_TRUE(ClickButton(s, "btCollectAd"));
        Settle();
        EXPECT_TRUE(Toasted(screens::kTimedAdsLoading));
        EXPECT_EQ(bw.db->_user.gold, 100);
        EXPECT_EQ(Screen(), s) << "still open for another answer";
    }
    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(s, "btCollectAd"));
    Settle();
    EXPECT_EQ(bw.db->_user.gold, 100 + 750);
    EXPECT_EQ(Events("ad_offline_reward"), 1);
    EXPECT_EQ(Events("collect_offline_reward"), 0);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FALSE(gc.CurrentPrompt());
}

TEST_F(TwoHoursAway, TheLoadingMarkerGoesAsSoonAsAVideoIsReady) {
    LOfflineReward* s = Screen();
    ASSERT_NE(s, nullptr);
    StepFor(world, 1);  // the simulated network loads in 0.2 s
    EXPECT_FALSE(Shown(s->goLoadingAd));
}

TEST_F(HalfAnHourAway, LessThanAnHourAwayOpensNothing) {
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(bw.db->_user.gold, 100);
}

TEST_F(ClockSetBack, AClockSetBackBeforeTheLastSignOutPaysNothing) {
    EXPECT_FALSE(gc.CurrentPrompt());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(bw.db->_user.gold, 100);
    // Opened anyway, it offers nothing and takes nothing away.
    auto* s = lc->ShowLayer<LOfflineReward>("LOfflineReward");
    ASSERT_NE(s, nullptr);
    Settle();
    EXPECT_EQ(s->txtMoney->text, "0");
    ASSERT_TRUE(ClickButton(s, "btCollect"));
    Settle();
    EXPECT_EQ(bw.db->_user.gold, 100);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(bw.db->_user.lastSignout, Now()) << "the next time away counts from the new clock";
}

}  // namespace
