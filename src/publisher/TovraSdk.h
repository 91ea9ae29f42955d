#pragma once
// The publisher layer's start and its advertising reporter. The state is the current world's
// (`TovraSdk::timeFirstOpen() = ...` in tests).
//
//   TovraSdk::InitOnStartup();   // once, at boot: first-open time, play count, the services
//   TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "LGameOver_BtRevive", {});

#include <cstdint>
#include <string>

#include "publisher/IAdMediation.h"
#include "services/IAnalytics.h"
#include "services/NimbGameConfig.h"

namespace zavrik::Tovra {

// The advertising report's kinds and states are the game configuration's (one definition).
using GameLoggerAdsType = zavrik::GameLoggerAdsType;
using GameLoggerAdsState = zavrik::GameLoggerAdsState;

// "INTERSTITIAL", "REWARDED", "REWARDED_INTER", "OPEN_ADS"; "SHOW", "COMPLETE", "FAIL".
std::string AdsTypeText(GameLoggerAdsType type);
std::string AdsStateText(GameLoggerAdsState state);

class TovraSdk {
  public:
    static constexpr const char* kPrefTimeFirstOpen = "pref_time_first_open";
    static constexpr const char* kPrefCountPlay = "pref_count_play";
    // Reports closer together than this (unscaled seconds) are dropped.
    static constexpr double kLogAdsInterval = 0.3;
    // The attribution service's name of the mediation that pays the impressions.
    static constexpr const char* kAdRevenueSource = "applovin_max_sdk";

    // Wall-clock seconds of the installation's first open.
    static int64_t& timeFirstOpen();
    static bool& isInitialized();
    static int32_t& countPlay();
    // Unscaled engine seconds of the last advertising report.
    static double& lastTimeLogAds();

    // Reads (or, at the first start, writes) the first-open time and reads the play count from the
    // preference store, then starts, in this order, the event log, the attribution service, the
    // analytics service with its remote-configuration fetch and the advertising layer, and sets
    // isInitialized. A step that fails is logged and the others still start; a stored first-open
    // text that is not a number is logged and kept, and this run counts from now.
    static void InitOnStartup();

    // One advertising report: the record "log_ads" (the caller's pairs, then type, state, placement
    // and countPlay) to the event log and, for a shown interstitial, a shown rewarded video and a
    // completed one, the events "ad_show_interstitial", "ad_show_rewarded", "ad_complete_rewarded"
    // (with "success" = 1) to the analytics service. Nothing before InitOnStartup, when the remote
    // settings switch the reports off, or within kLogAdsInterval of the last report.
    static void LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, const std::string& placement,
                       const EventParams& keyValues);
    // A paid impression of any format: the analytics event "ad_impression" (ad_platform, ad_source,
    // ad_unit_name, ad_format, value, currency) to the world's IAnalytics, then a revenue record
    // (network, unit, placement) to every logger of the fan-out, which the attribution service tracks.
    static void LogAdRevenue(const AdInfo& info);
};

}  // namespace zavrik::Tovra
