/*
 * Checks when advertisements may show: interstitials, banners, app-open advertisements and
 * rewarded videos against the first-open delay, the gap since the last one, the version stop, the
 * block list and test mode. Two clocks take part: the time since the first open runs on the wall
 * clock, the gap between full-screen advertisements on the game clock. The first fixture shifts
 * the stored marks or sets a clock directly; the second moves both clocks together and runs a
 * table of cases. The settings and marks are shared static state, so cases set what they depend on
 * before asking.
 */
#include <algorithm>
#include <optional>

#include "AdsFixture.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// StartAds comes first, so the advertisements have loaded by the time the clock jumps. At 10000
// there is room to place the last advertisement up to 1000 s back without a negative time.
struct PacingTest : AdsFixture {
    PacingTest() {
        StartAds();
        SetGameClock(10000);
    }
    // `elapsed` wall-clock seconds after the first open, the last full-screen advertisement
    // `sinceLast` game seconds ago.
    bool InterstitialOk(int64_t elapsed, double sinceLast) {
        // Moves the two marks back instead of the clocks forward, so no frame runs and nothing is
        // shown. With 61 and 30, the first open lies 61 wall-clock seconds back and the last
        // advertisement at game time 9970.
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - elapsed;
        TovraAdsSdk::s_lastTimeShowInter() = world.time().time - sinceLast;
        return TovraAdsSdk::IsInterstitialOKToShow();
    }
};

TEST_F(PacingTest, InterstitialsWaitForTheFirstOpenDelayThenTheGapOfTheirStage) {
    struct Case {
        int64_t elapsed;
        double sinceLast;
        bool ok;
    };
    // Defaults: nothing before 60 s, a 60 s gap up to 60 s, 30 s up to 300 s, 22 s after that.
    const Case cases[] = {
        {59, 1000, false}, {60, 59, false}, {60, 60, true},   {61, 29, false}, {61, 30, true},
        {300, 29, false},  {300, 30, true}, {301, 21, false}, {400, 22, true},
    };
    // The limits belong to the earlier stage: at exactly 60 s interstitials are allowed but still
    // need the 60 s gap, at 61 s a gap of 30 s is enough, 300 s still asks for 30 and 301 s for
    // 22. A gap counts as over when it is reached, not only when it is passed.
    for (const Case& c : cases)
        EXPECT_EQ(InterstitialOk(c.elapsed, c.sinceLast), c.ok)
            << "elapsed " << c.elapsed << ", since last " << c.sinceLast;
}

TEST_F(PacingTest, RemoteListsTestModeAndAMissingRecordChangeTheNumbers) {
    RemoteConfig& rc = RemoteConfig::CONFIG();
    rc.adsConfig->listTimeBetweenShowInterstitial = {45};  // shorter than the stage list: its last gap
    EXPECT_FALSE(InterstitialOk(100, 44));
    EXPECT_TRUE(InterstitialOk(100, 45));
    EXPECT_FALSE(InterstitialOk(400, 44));
    // Now the start list has one stage too: 119 s is early however long ago the last advertisement
    // was, and 121 s lies past the last stage, where the 45 s gap still applies.
    rc.adsConfig->listTimeStartToShowInterstitial = {120};
    EXPECT_FALSE(InterstitialOk(119, 1000));
    EXPECT_TRUE(InterstitialOk(121, 45));

    // Without the record a fixed 60 s serves as both the start delay and the gap. It has no
    // stages: at 400 s, where the default lists would accept 22 s, 59 s is still too short.
    rc.adsConfig.reset();
    EXPECT_FALSE(InterstitialOk(59, 1000));
    EXPECT_FALSE(InterstitialOk(400, 59));
    EXPECT_TRUE(InterstitialOk(400, 60));

    // Test mode lifts both waits, even with the record gone: no time since the first open and none
    // since the last advertisement is accepted.
    rc.SetTestMode();
    EXPECT_TRUE(InterstitialOk(0, 0));
}

TEST_F(PacingTest, AnUpAppVersionStopsInterstitialsBannerAndAppOpenButNotRewardedVideos) {
    RemoteConfig::CONFIG().upAppVersion = 5;
    // With the setting at 5, version 1.4 passes and 1.5 is stopped. The times used, 400 and 100 s,
    // satisfy the delay and the gap, so a refusal can only come from the version.
    AppUtils::SetVersionText("1.4");
    EXPECT_TRUE(InterstitialOk(400, 100));
    EXPECT_TRUE(TovraAdsSdk::IsBannerOKToShow());

    AppUtils::SetVersionText("1.5");
    EXPECT_FALSE(InterstitialOk(400, 100));
    EXPECT_FALSE(TovraAdsSdk::ShowInterstitial("UI_LGameOver_BtNoThank"));
    EXPECT_FALSE(TovraAdsSdk::IsBannerOKToShow());
    TovraAdsSdk::ShowBanner();
    EXPECT_FALSE(net->IsViewShown("simulated-banner"));
    // A refused request still has to call back, or a caller that waits for the advertisement to
    // close would never go on.
    int completed = 0;
    TovraAdsSdk::ShowAppOpen([&] { ++completed; });
    EXPECT_EQ(completed, 1) << "refused app-open requests complete at once";
    EXPECT_FALSE(net->IsShowing());

    // A list rather than a flag, so that a second callback or a false one would show up. The video
    // runs 3 s, which the 3.2 s below cover.
    std::vector<bool> rewards;
    TovraAdsSdk::ShowRewarded([&](bool ok) { rewards.push_back(ok); }, "LGameOver_BtRevive");
    EXPECT_TRUE(net->IsShowing());
    StepFor(world, 3.2f);
    EXPECT_EQ(rewards, std::vector<bool>{true});
}

TEST_F(PacingTest, TheBannerWaitsForItsStartDelayAndTheDeveloperSwitch) {
    RemoteConfig::CONFIG().adsConfig->timeStartToShowBanner = 100;
    TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - 50;
    TovraAdsSdk::ShowBanner();
    EXPECT_FALSE(net->IsViewShown("simulated-banner"));
    // Moves the wall clock only, from 50 to exactly 100 s after the first open: the banner's delay
    // is counted in wall time and is over once it is reached.
    clock.Advance(50);
    TovraAdsSdk::ShowBanner();
    EXPECT_TRUE(net->IsViewShown("simulated-banner"));
    TovraAdsSdk::HideBanner();
    EXPECT_FALSE(net->IsViewShown("simulated-banner"));

    // The start delay has already passed, so the switch alone keeps the banner away; it stops
    // interstitials as well.
    TovraAdsSdk::SetDevelop();
    TovraAdsSdk::ShowBanner();
    EXPECT_FALSE(net->IsViewShown("simulated-banner"));
    EXPECT_FALSE(InterstitialOk(400, 1000));
}

TEST_F(PacingTest, AppOpenIsRefusedWithin30GameSecondsOfAFullScreenAdvertisementAfterSecond15) {
    LogCapture log;
    struct Case {
        double lastShow, now;
        bool shows;
    };
    // A request is refused only if the last advertisement came after second 15 and is less than 30
    // s old. 190 -> 200 meets both conditions; 10 -> 20 has the same 10 s distance but fails the
    // first.
    const Case cases[] = {
        {190, 200, false},  // back from the background 10 s after an interstitial
        {170, 200, true},   // 30 s later
        {10, 20, true},     // a last advertisement at 15 s or earlier never blocks
        {0, 5, true},       // the 0 that InitAds sets
    };
    for (const Case& c : cases) {
        SetGameClock(c.now);
        TovraAdsSdk::s_lastTimeShowInter() = c.lastShow;
        int completed = 0;
        TovraAdsSdk::ShowAppOpen([&] { ++completed; });
        EXPECT_EQ(net->IsShowing(), c.shows) << c.lastShow << " -> " << c.now;
        if (!c.shows) {
            EXPECT_EQ(completed, 1);
            EXPECT_TRUE(
                log.Has("AppOpen not show: Time diff to last interstitial show time is not enough 10"));
            continue;
        }
        // An app-open advertisement sets the same mark as an interstitial, so it holds back the
        // next full-screen advertisement too.
        EXPECT_EQ(TovraAdsSdk::s_lastTimeShowInter(), c.now);
        StepFor(world, 2.1f);
        EXPECT_EQ(completed, 1) << "completes when the advertisement closes";
        // The load takes 0.5 s. Without this wait the next case could be refused for want of a
        // loaded advertisement instead of by the rule under test.
        StepFor(world, 0.6f);  // the next one loads
    }
}

TEST_F(PacingTest, TheAppOpenManagerAsksOnReturnFromTheBackgroundUnlessARewardedVideoIsOn) {
    // Far enough from the 0 set at the start that the 30 s rule stays out of it and the lock alone
    // decides.
    SetGameClock(500);
    TovraAdsSdk::_lockOpenAds() = true;
    world.SendApplicationPause(false);
    EXPECT_FALSE(net->IsShowing());
    TovraAdsSdk::_lockOpenAds() = false;
    world.SendApplicationPause(true);
    EXPECT_FALSE(net->IsShowing()) << "going to the background asks for nothing";
    world.SendApplicationPause(false);
    EXPECT_TRUE(net->IsShowing());
}

TEST_F(PacingTest, TheFirstAppOpenChanceIsUsedOnceAndTestModeSkipsIt) {
    TovraAppOpenManager* m = TovraAppOpenManager::INSTANCE();
    ASSERT_NE(m, nullptr);
    // Test mode comes first to show that it uses up the chance without showing anything; the flag
    // is raised again for the second round.
    for (bool testMode : {true, false}) {
        RemoteConfig::CONFIG().isTestMode = testMode;
        TovraAppOpenManager::needShowAppOpenFirst() = true;
        m->CheckShowAppOpenFirst();
        EXPECT_EQ(net->IsShowing(), !testMode);
        EXPECT_FALSE(TovraAppOpenManager::needShowAppOpenFirst());
        StepFor(world, 2.7f);  // closes, the next one loads
        m->CheckShowAppOpenFirst();
        EXPECT_FALSE(net->IsShowing()) << "the chance is gone";
    }
}

}  // namespace

namespace {

// Every pacing rule as one table over a moving clock: the wall clock and the game clock move
// together, frame by frame, from the first open of the installation to the request.
struct MovedClockTest : AdsFixture {
    // ReturnFromBackground sends the pause and resume messages instead of calling ShowAppOpen, so
    // those cases run through the app-open manager as well.
    enum class Ask { Interstitial, ReturnFromBackground, Rewarded, Banner };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::optional<double> lastAdAt;  // wall seconds after the first open when a full-screen ad closed
        double askAt;                    // wall seconds after the first open of the request
        Ask ask;
        std::string placement;
        // Whether something appears on the screen. A blocked rewarded request has false here and
        // is granted all the same.
        bool shows;
        int32_t counted = 0;  // rewarded videos added to today's count
    };

    MovedClockTest() {
        StartAds();
        Pass(100);  // the process has run a while: its start (game clock 0) blocks nothing
    }
    // Both clocks move on by `seconds`.
    void Pass(double seconds) {
        // Steps are at most 0.25 s, so Pass(4) runs 16 frames. The wall clock goes first, so that
        // each frame already sees the new time, and the tiny limit keeps a rounding rest from
        // causing one more step.
        for (double left = seconds; left > 1e-6; left -= 0.25) {
            const float step = float(std::min(0.25, left));
            clock.Advance(step);
            world.Step(step);
        }
    }
    void Run(const Case& c) {
        // The cases share static state, so each starts from default settings, a plain version, no
        // banner and no last advertisement. Otherwise a block list or version stop would carry
        // over into the next case. setUp runs after this, or its changes would be wiped.
        RemoteConfig::CONFIG() = RemoteConfig{};
        AppUtils::SetVersionText("1.0");
        TovraAdsSdk::HideBanner();
        TovraAdsSdk::s_lastTimeShowInter() = 0;
        // The argument is added to the count, not stored as it is: with 5 watched today it is -1,
        // which gives 4.
        TovraAdsSdk::SetCountRewardAds(-TovraAdsSdk::GetAdsCountToday() + 4);  // four watched today
        c.setUp();
        // The installation's first open is now, so the seconds in the table count from here. For
        // 32 and 61, 32 s pass, the mark is set, and the remaining 29 s become the gap that is
        // tested.
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds();
        double now = 0;
        if (c.lastAdAt) {
            Pass(*c.lastAdAt);
            now = *c.lastAdAt;
            TovraAdsSdk::s_lastTimeShowInter() = world.time().time;  // a full-screen ad closes now
        }
        Pass(c.askAt - now);
        bool rewarded = false;
        switch (c.ask) {
            case Ask::Interstitial:
                EXPECT_EQ(TovraAdsSdk::ShowInterstitial(c.placement), c.shows);
                break;
            case Ask::ReturnFromBackground:
                world.SendApplicationPause(true);
                world.SendApplicationPause(false);
                break;
            case Ask::Rewarded:
                TovraAdsSdk::ShowRewarded([&](bool ok) { rewarded = ok; }, c.placement);
                break;
            case Ask::Banner:
                TovraAdsSdk::ShowBanner();
                EXPECT_EQ(net->IsViewShown("simulated-banner"), c.shows);
                break;
        }
        if (c.ask != Ask::Banner) {
            EXPECT_EQ(net->IsShowing(), c.shows);
        }
        // A rewarded video takes 3 s and the next load 0.5 s, so 4 s cover the longest case. The
        // reward callback also writes to the local `rewarded`, so it has to run before this
        // function returns.
        Pass(4);  // whatever shows ends, the next loads
        EXPECT_FALSE(net->IsShowing());
        if (c.ask == Ask::Rewarded) {
            EXPECT_TRUE(rewarded) << "every rewarded request is granted";
        }
        // Only videos that really played add to the count: the blocked request is granted above
        // and still leaves it at 4.
        EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), 4 + c.counted);
    }
};

TEST_F(MovedClockTest, EveryPacingRule) {
    auto none = [] {};
    auto versionStop = [] {
        RemoteConfig::CONFIG().upAppVersion = 5;
        AppUtils::SetVersionText("1.5");
    };
    auto block = [] {
        RemoteConfig::CONFIG().blockAdsStr = "UI_LRank_BtHome, LGameOver_BtRevive";
        // The text takes effect once it is decoded. Its second name follows a comma and a space,
        // and the rewarded case relies on that name being matched too.
        RemoteConfig::CONFIG().DecodeData();
    };
    auto bannerLater = [] { RemoteConfig::CONFIG().adsConfig->timeStartToShowBanner = 100; };
    using A = Ask;
    // An empty lastAdAt leaves the mark at 0, well over any gap by then. The 10 and 20 s of the
    // daily count case would be too early for an interstitial, but rewarded videos follow neither
    // the first-open delay nor the gap. An app-open advertisement does not wait for the first-open
    // delay either: it shows after 5 s.
    const Case cases[] = {
        {"first open: 59 s is too early", none, {}, 59, A::Interstitial, "UI_LRank_BtHome", false},
        {"first open: 61 s is past the delay", none, {}, 61, A::Interstitial, "UI_LRank_BtHome", true},
        {"second stage: 29 s after the last ad", none, 32, 61, A::Interstitial, "UI_LRank_BtHome", false},
        {"second stage: 30 s after the last ad", none, 31, 61, A::Interstitial, "UI_LRank_BtHome", true},
        {"third stage: 21 s after the last ad", none, 379, 400, A::Interstitial, "UI_LRank_BtHome", false},
        {"third stage: 22 s after the last ad", none, 378, 400, A::Interstitial, "UI_LRank_BtHome", true},
        {"block list: interstitial", block, {}, 400, A::Interstitial, "UI_LRank_BtHome", false},
        {"block list: another placement", block, {}, 400, A::Interstitial, "UI_LRank_BtNext", true},
        {"block list: rewarded granted without a video",
         block,
         {},
         400,
         A::Rewarded,
         "LGameOver_BtRevive",
         false,
         0},
        {"version stop: interstitial", versionStop, {}, 400, A::Interstitial, "UI_LRank_BtHome", false},
        {"version stop: app-open", versionStop, {}, 400, A::ReturnFromBackground, "", false},
        {"version stop: banner", versionStop, {}, 400, A::Banner, "", false},
        {"version stop: rewarded still shows",
         versionStop,
         {},
         400,
         A::Rewarded,
         "LGameOver_BtRevive",
         true,
         1},
        {"daily count: a watched video counts", none, 10, 20, A::Rewarded, "LQuest_Btx2Ad", true, 1},
        {"back from the background 10 s after an ad", none, 390, 400, A::ReturnFromBackground, "", false},
        {"back from the background 30 s after an ad", none, 370, 400, A::ReturnFromBackground, "", true},
        {"back from the background, never an ad", none, {}, 5, A::ReturnFromBackground, "", true},
        {"banner before its start delay", bannerLater, {}, 99, A::Banner, "", false},
        {"banner after its start delay", bannerLater, {}, 100, A::Banner, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c);
    }
}

}  // namespace
