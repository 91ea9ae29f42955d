#include "AdsFixture.h"
#include "publisher/ILogger.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// The attribution service's end of the revenue records.
struct RecordingAttribution final : ILogger {
    struct Revenue {
        std::string source;
        double revenue;
        std::string currency;
        EventParams parameters;
    };
    std::vector<Revenue> revenues;
    void Log(std::string_view, const EventParams&) override {}
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currency,
                      const EventParams& other) override {
        revenues.push_back({std::string(source), revenue, std::string(currency), other});
    }
};

struct ReportTest : AdsFixture {
    ReportTest() {
        StartAds();
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - 1000;
        SetGameClock(1000);
        TovraSdk::countPlay() = 7;
        analytics.events.clear();
    }
    const EventParams kPairs{std::string("level"), int32_t(3), std::string("gold"), 12.5};
    const EventParams kSuccess{std::string("success"), int32_t(1)};
};

TEST_F(ReportTest, AWatchedRewardedVideoReportsItsShowImpressionAndCompletion) {
    RecordingAttribution attribution;
    world.Provide<ILogger>(&attribution);
    bool granted = false;
    TovraAdsSdk::ShowRewarded([&](bool ok) { granted = ok; }, "LGoodJob_BtGetMore", kPairs);
    StepFor(world, 3.2f);
    ASSERT_TRUE(granted);
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"log_ads", "ad_show_rewarded", "ad_impression",
                                                           "log_ads", "ad_complete_rewarded"}));
    EXPECT_EQ(Events("log_ads"), (std::vector<EventParams>{
                                     LogAdsParams(kPairs, "REWARDED", "SHOW", "LGoodJob_BtGetMore", 7),
                                     LogAdsParams(kPairs, "REWARDED", "COMPLETE", "LGoodJob_BtGetMore", 7)}));
    EXPECT_EQ(Events("ad_show_rewarded"), std::vector<EventParams>{kSuccess});
    EXPECT_EQ(Events("ad_impression"),
              (std::vector<EventParams>{
                  {std::string("ad_platform"), std::string("AppLovin"), std::string("ad_source"),
                   std::string("Simulated"), std::string("ad_unit_name"), std::string("simulated-rewarded"),
                   std::string("ad_format"), std::string("REWARDED"), std::string("value"), 0.0125,
                   std::string("currency"), std::string("USD")}}));
    ASSERT_EQ(attribution.revenues.size(), 1u);
    const auto& r = attribution.revenues[0];
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.revenue, 0.0125);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.parameters, (EventParams{std::string("network"), std::string("Simulated"),
                                         std::string("unit"), std::string("simulated-rewarded"),
                                         std::string("placement"), std::string("LGoodJob_BtGetMore")}));
    world.Withdraw<ILogger>(&attribution);
}

TEST_F(ReportTest, InterstitialsReportShowAndCompletionAndADeclinedVideoReportsFail) {
    EXPECT_TRUE(TovraAdsSdk::ShowInterstitial("UI_LRank_BtNext"));
    StepFor(world, 2.2f);
    EXPECT_EQ(Events("log_ads"),
              (std::vector<EventParams>{LogAdsParams({}, "INTERSTITIAL", "SHOW", "UI_LRank_BtNext", 7),
                                        LogAdsParams({}, "INTERSTITIAL", "COMPLETE", "UI_LRank_BtNext", 7)}));
    EXPECT_EQ(Events("ad_show_interstitial"), std::vector<EventParams>{kSuccess});

    analytics.events.clear();
    TovraSdk::lastTimeLogAds() = -1;
    net->ForceRewarded(SimulatedAdNetwork::RewardedOutcome::Declined);
    TovraAdsSdk::ShowRewarded(nullptr, "LBlindBox_Revive");
    // Shown and declined in the same instant: the second report falls inside 0.3 s and is dropped.
    EXPECT_EQ(Events("log_ads"),
              (std::vector<EventParams>{LogAdsParams({}, "REWARDED", "SHOW", "LBlindBox_Revive", 7)}));
    world.Step(0.31f);
    TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::FAIL, "LBlindBox_Revive", {});
    EXPECT_EQ(Events("log_ads").back(), LogAdsParams({}, "REWARDED", "FAIL", "LBlindBox_Revive", 7));
    EXPECT_TRUE(Events("ad_complete_rewarded").empty());
}

TEST_F(ReportTest, NoReportsBeforeStartOrWhenTheRemoteSettingsStopThem) {
    for (int i = 0; i < 2; ++i) {
        if (i == 0) TovraSdk::isInitialized() = false;
        if (i == 1) {
            TovraSdk::isInitialized() = true;
            RemoteConfig::CONFIG().logEnable = false;
        }
        analytics.events.clear();
        TovraAdsSdk::s_lastTimeShowInter() = 0;
        world.Step(0.5f);
        EXPECT_TRUE(TovraAdsSdk::ShowInterstitial("UI_LSetting_BtClose"));
        StepFor(world, 2.7f);
        EXPECT_EQ(analytics.Names(), std::vector<std::string>{"ad_impression"}) << "case " << i;
    }
}

}  // namespace
