/*
 * Checks what is reported for an advertisement on three paths: the advertising reports returned by
 * LogAdsArrived, the lines of the analytics service, and the events and revenue records seen by
 * the other loggers of the fan-out. The fixture starts the ads, moves the times past the pacing
 * limits and clears the reports. Each test then requests an advertisement, steps the world until
 * it has ended and compares the paths. An advertising report that follows another within 0.3 s is
 * dropped, so the tests control the time between them.
 */
#include "AdsFixture.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

struct ReportTest : AdsFixture {
    // ClearReports comes last so that nothing sent while the ads start is counted. The play count
    // of 7 is the number expected at the end of each LogAdsQuery.
    ReportTest() {
        StartAds();
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - 1000;
        SetGameClock(1000);
        TovraSdk::countPlay() = 7;
        ClearReports();
    }
    // Names and values alternate. In the query each value carries its type, so the integer 3
    // becomes _i3 and the double 12.5 becomes _d12.5, and each pair ends with an ampersand.
    const EventParams kPairs{std::string("level"), int32_t(3), std::string("gold"), 12.5};
    static constexpr const char* kPairsQuery = "level=_i3&gold=_d12.5&";
    static std::string Success(const std::string& event) {
        return R"({"event":")" + event + R"(","params":{"success":1}})";
    }
    static std::string Impression(const std::string& unit, const std::string& format) {
        return R"({"event":"ad_impression","params":{"ad_platform":"AppLovin","ad_source":"Simulated",)"
               R"("ad_unit_name":")" +
               unit + R"(","ad_format":")" + format + R"(","value":0.0125,"currency":"USD"}})";
    }
};

TEST_F(ReportTest, AWatchedRewardedVideoReportsItsShowImpressionAndCompletion) {
    bool granted = false;
    TovraAdsSdk::ShowRewarded([&](bool ok) { granted = ok; }, "LGoodJob_BtGetMore", kPairs);
    // The video runs for 3 s and closes here without a click, so 3.2 s covers the show, the close
    // and the reward.
    StepFor(world, 3.2f);
    ASSERT_TRUE(granted);
    EXPECT_EQ(LogAdsArrived(),
              (std::vector<std::string>{
                  LogAdsQuery(kPairsQuery, "REWARDED", "SHOW", "LGoodJob_BtGetMore", 7),
                  LogAdsQuery(kPairsQuery, "REWARDED", "COMPLETE", "LGoodJob_BtGetMore", 7)}));
    // The analytics service gets the show, the paid impression (through the fan-out) and the
    // completion, in that order.
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{Success("ad_show_rewarded"),
                                                          Impression("simulated-rewarded", "REWARDED"),
                                                          Success("ad_complete_rewarded")}));
    // The other loggers of the fan-out see the impression and its revenue record, and none of the
    // analytics service's own events.
    EXPECT_EQ(fanOut.Names(), std::vector<std::string>{"ad_impression"});
    ASSERT_EQ(fanOut.revenues.size(), 1u);
    const auto& r = fanOut.revenues[0];
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.revenue, 0.0125);
    EXPECT_EQ(r.currencyCode, "USD");
    EXPECT_EQ(r.otherParameters, (EventParams{std::string("network"), std::string("Simulated"),
                                              std::string("unit"), std::string("simulated-rewarded"),
                                              std::string("placement"), std::string("LGoodJob_BtGetMore")}));
}

TEST_F(ReportTest, InterstitialsReportShowAndCompletionAndADeclinedVideoReportsFail) {
    EXPECT_TRUE(TovraAdsSdk::ShowInterstitial("UI_LRank_BtNext"));
    StepFor(world, 2.2f);
    EXPECT_EQ(LogAdsArrived(),
              (std::vector<std::string>{LogAdsQuery("", "INTERSTITIAL", "SHOW", "UI_LRank_BtNext", 7),
                                        LogAdsQuery("", "INTERSTITIAL", "COMPLETE", "UI_LRank_BtNext", 7)}));
    // The analytics service gets no completion event for an interstitial; only the advertising
    // report above carries it.
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{Success("ad_show_interstitial"),
                                                          Impression("simulated-interstitial", "INTER")}));

    ClearReports();
    // The interstitial ended about 0.2 s ago and its COMPLETE report was just sent. Without this
    // reset the next SHOW would fall inside the 0.3 s window and be dropped.
    TovraSdk::lastTimeLogAds() = -1;
    net->ForceRewarded(SimulatedAdNetwork::RewardedOutcome::Declined);
    TovraAdsSdk::ShowRewarded(nullptr, "LBlindBox_Revive");
    // Shown and declined in the same instant: the second report falls inside 0.3 s and is dropped.
    EXPECT_EQ(LogAdsArrived(),
              (std::vector<std::string>{LogAdsQuery("", "REWARDED", "SHOW", "LBlindBox_Revive", 7)}));
    world.Step(0.31f);
    // Sent by hand once the window has passed, to show that a FAIL report does go out when nothing
    // came just before it.
    TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::FAIL, "LBlindBox_Revive", {});
    EXPECT_EQ(LogAdsArrived().back(), LogAdsQuery("", "REWARDED", "FAIL", "LBlindBox_Revive", 7));
    // A declined video was still shown, so its impression is paid, but no completion event
    // follows.
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{Success("ad_show_rewarded"),
                                                          Impression("simulated-rewarded", "REWARDED")}));
}

TEST_F(ReportTest, NoReportsBeforeStartOrWhenTheRemoteSettingsStopThem) {
    for (int i = 0; i < 2; ++i) {
        // Each pass closes one gate alone: the first leaves the SDK uninitialized, the second
        // restores that and turns logging off.
        if (i == 0) TovraSdk::isInitialized() = false;
        if (i == 1) {
            TovraSdk::isInitialized() = true;
            RemoteConfig::CONFIG().logEnable = false;
        }
        ClearReports();
        // The first pass has just shown an interstitial; without this reset the second request
        // would come too soon and be refused.
        TovraAdsSdk::s_lastTimeShowInter() = 0;
        world.Step(0.5f);
        EXPECT_TRUE(TovraAdsSdk::ShowInterstitial("UI_LSetting_BtClose"));
        StepFor(world, 2.7f);
        EXPECT_TRUE(LogAdsArrived().empty()) << "case " << i;
        // The paid impression is not an advertising report: it still goes out.
        EXPECT_EQ(fanOut.Names(), std::vector<std::string>{"ad_impression"}) << "case " << i;
        EXPECT_EQ(fanOut.revenues.size(), 1u) << "case " << i;
        EXPECT_EQ(AnalyticsLines(), std::vector<std::string>{Impression("simulated-interstitial", "INTER")})
            << "case " << i;
    }
}

}  // namespace
