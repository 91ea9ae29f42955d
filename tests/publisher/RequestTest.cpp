/*
 * Checks how TovraAdsSdk answers a request: whether something shows, whether and when the callback
 * comes, and what is added to the daily count. The fixture moves the times past the start delays,
 * and the table tests reset the shared settings before each row so that a row changes one
 * condition only. The simulated network either plays an advertisement while the world is stepped
 * or is forced to an outcome, in which case the callback comes inside the request. The daily count
 * carries over between rows, so they compare it with its value before the request.
 */
#include "AdsFixture.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

using Outcome = SimulatedAdNetwork::RewardedOutcome;

struct RequestTest : AdsFixture {
    RequestTest() {
        StartAds();
        // Past every start delay and gap.
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - 1000;
        SetGameClock(1000);
    }
    std::vector<bool> rewards;
    // Each answer is appended, so the vector shows a missing, repeated or misordered callback as
    // well as a wrong one.
    std::function<void(bool)> Record() {
        return [this](bool ok) { rewards.push_back(ok); };
    }
};

TEST_F(RequestTest, InterstitialRequestsShowOnlyWhenPacedReadyAndNotBlocked) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // A true return does not mean that something is on screen: the first run, free ads and a
        // failed display all return true and show nothing.
        bool returns, shows;
        int closedAtOnce, closedAtTheEnd;
    };
    // The order of the rows matters to "too soon". Four rows of 2.7 s bring the clock from 1000 to
    // about 1010.8, so a last show at 990 lies 20.8 s back, inside both default gaps of 30 and 22
    // s. One more such row before it would pass the shorter gap.
    const Case cases[] = {
        {"paced and ready", [] {}, true, true, 0, 1},
        {"blocked placement",
         [] {
             RemoteConfig::CONFIG().blockAdsStr = "UI_LKill_BtClose, UI_LRank_BtHome";
             RemoteConfig::CONFIG().DecodeData();
         },
         false, false, 1, 1},
        {"a new player's first run", [] { TovraAdsSdk::_lockInter() = true; }, true, false, 1, 1},
        {"free ads", [this] { world.Get<TovraConfig>().freeAds = true; }, true, false, 1, 1},
        {"too soon", [] { TovraAdsSdk::s_lastTimeShowInter() = 990; }, false, false, 1, 1},
        // A display failure reloads; the completion is never called.
        {"display fails", [this] { net->settings.failShows = true; }, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These settings are shared, so each row first undoes what the row before it changed.
        RemoteConfig::CONFIG() = RemoteConfig{};
        TovraAdsSdk::_lockInter() = false;
        world.Get<TovraConfig>().freeAds = false;
        net->settings.failShows = false;
        TovraAdsSdk::s_lastTimeShowInter() = 0;
        c.setUp();
        int closed = 0;
        EXPECT_EQ(TovraAdsSdk::ShowInterstitial([&] { ++closed; }, "UI_LKill_BtClose"), c.returns);
        EXPECT_EQ(net->IsShowing(), c.shows);
        EXPECT_EQ(closed, c.closedAtOnce);
        StepFor(world, 2.7f);  // the advertisement ends, the next loads
        EXPECT_EQ(closed, c.closedAtTheEnd);
        // Holds for the failed display too, because the unit has loaded again by now.
        EXPECT_TRUE(TovraAdsSdk::s_adsManager()->IsInterstitialReady());
    }
}

TEST_F(RequestTest, ForcedRewardedOutcomesCallBackAtOnceAndCountEveryVideoShown) {
    struct Case {
        Outcome outcome;
        std::vector<bool> rewards;
        int32_t counted;
    };
    const Case cases[] = {
        {Outcome::Granted, {true}, 1},
        {Outcome::Declined, {false}, 1},
        {Outcome::NotLoaded, {false}, 0},
    };
    int completes = 0;
    TovraAdsSdk::_onRewardAdComplete().AddListener([&] { ++completes; });
    for (const Case& c : cases) {
        rewards.clear();
        completes = 0;
        const int32_t before = TovraAdsSdk::GetAdsCountToday();
        // The pause lets the row show who resumes the game: a closed video sets the scale to 1,
        // while a request that found nothing loaded leaves it at 0.
        world.time().timeScale = 0;  // a paused run
        net->ForceRewarded(c.outcome);
        EXPECT_EQ(TovraAdsSdk::IsRewardedReady(), c.outcome != Outcome::NotLoaded);
        TovraAdsSdk::ShowRewarded(Record(), "LGameOver_BtRevive");
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(TovraAdsSdk::GetAdsCountToday() - before, c.counted);
        EXPECT_EQ(completes, c.counted);
        EXPECT_EQ(world.time().timeScale, c.counted ? 1.0f : 0.0f) << "a closed video resumes the game";
        EXPECT_FALSE(TovraAdsSdk::_rewardIsShowing());
        EXPECT_FALSE(TovraAdsSdk::_lockOpenAds());
    }
}

TEST_F(RequestTest, RewardsGrantedWithoutAVideo) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // A blocked placement and free ads add nothing, but a developer build adds 1 although no
        // video shows.
        int32_t counted;
    };
    const Case cases[] = {
        {"blocked placement",
         [] {
             RemoteConfig::CONFIG().blockAdsStr = "LGameOver_BtRevive";
             RemoteConfig::CONFIG().DecodeData();
         },
         0},
        {"free ads", [this] { world.Get<TovraConfig>().freeAds = true; }, 0},
        {"developer build", [] { TovraAdsSdk::SetDevelop(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteConfig::CONFIG() = RemoteConfig{};
        world.Get<TovraConfig>().freeAds = false;
        // Undoes the developer row, so that the rows can be reordered without it leaking into the
        // others.
        TovraAdsSdk::SetDevelop(false, false);
        rewards.clear();
        ClearReports();
        c.setUp();
        const int32_t before = TovraAdsSdk::GetAdsCountToday();
        TovraAdsSdk::ShowRewarded(Record(), "LGameOver_BtRevive");
        EXPECT_EQ(rewards, std::vector<bool>{true});
        EXPECT_EQ(TovraAdsSdk::GetAdsCountToday() - before, c.counted);
        EXPECT_FALSE(net->IsShowing());
        EXPECT_TRUE(LogAdsArrived().empty());
        EXPECT_TRUE(AnalyticsLines().empty());
        EXPECT_TRUE(fanOut.events.empty());
    }
}

TEST_F(RequestTest, ASecondRewardedRequestWhileOneIsOnScreenIsNeverAnswered) {
    const double shownAt = world.time().time;
    TovraAdsSdk::ShowRewarded(Record(), "UI_LBreakthrough_BtOk");
    ASSERT_TRUE(TovraAdsSdk::_rewardIsShowing());
    bool second = false;
    // The second request is dropped whole: its callback does not even get false, so a caller must
    // not wait for it.
    TovraAdsSdk::ShowRewarded([&](bool) { second = true; }, "UI_LBreakthrough_BtOk");
    int appOpenDone = 0;
    TovraAdsSdk::ShowAppOpen([&] { ++appOpenDone; });
    StepFor(world, 3.2f);
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_FALSE(second);
    EXPECT_EQ(appOpenDone, 0) << "app-open requests return at once while a rewarded video is on";
    // The closing falls on a frame, hence the tolerance of two frames around 3 s after the
    // request.
    EXPECT_NEAR(TovraAdsSdk::s_lastTimeShowInter(), shownAt + 3, 2 * kFrame)
        << "stamped when the video closed";
}

TEST_F(RequestTest, ARewardedVideoThatCannotDisplayAnswersFalseAndLeavesTheNextRequestFree) {
    net->settings.failShows = true;
    const int32_t before = TovraAdsSdk::GetAdsCountToday();
    TovraAdsSdk::ShowRewarded(Record(), "LGameOver_BtRevive");
    EXPECT_EQ(rewards, std::vector<bool>{false}) << "the button hears at once that nothing showed";
    EXPECT_FALSE(TovraAdsSdk::_rewardIsShowing());
    EXPECT_FALSE(TovraAdsSdk::_lockOpenAds());
    EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), before) << "no video was watched";

    net->settings.failShows = false;
    StepFor(world, 0.6f);  // the failed unit reloads
    TovraAdsSdk::ShowRewarded(Record(), "LGameOver_BtRevive");
    StepFor(world, 3.2f);
    EXPECT_EQ(rewards, (std::vector<bool>{false, true}));
    // The failed display adds nothing and the watched video adds one.
    EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), before + 1);
}

TEST_F(RequestTest, TheDailyCountStartsFromTheSeed) {
    TovraAdsSdk::SetCountRewardAds(4);
    // Declined is enough here, since a video counts when it was shown, whether or not it paid: 4 +
    // 1 = 5.
    net->ForceRewarded(Outcome::Declined);
    TovraAdsSdk::ShowRewarded(Record(), "LQuest_Btx2Ad");
    EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), 5);
}

}  // namespace
