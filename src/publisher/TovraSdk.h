#pragma once
// The publisher layer's start and its advertising reporter. The state is the current world's
// (`TovraSdk::timeFirstOpen() = ...` in tests).
//
//   TovraSdk::InitOnStartup();   // once, at boot: first-open time, play count, the services
//   TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "LGameOver_BtRevive", {});

#include <cstdint>
#include <string>

#include "services/IAnalytics.h"

namespace zavrik::Tovra {

enum class GameLoggerAdsType : int32_t { INTERSTITIAL = 0, REWARDED = 1, REWARDED_INTER = 2, OPEN_ADS = 3 };
enum class GameLoggerAdsState : int32_t { SHOW = 0, COMPLETE = 1, FAIL = 2 };

// "INTERSTITIAL", "REWARDED", "REWARDED_INTER", "OPEN_ADS"; "SHOW", "COMPLETE", "FAIL".
std::string AdsTypeText(GameLoggerAdsType type);
std::string AdsStateText(GameLoggerAdsState state);

class TovraSdk {
  public:
    static constexpr const char* kPrefTimeFirstOpen = "pref_time_first_open";
    static constexpr const char* kPrefCountPlay = "pref_count_play";
    // Reports closer together than this (unscaled seconds) are dropped.
    static constexpr double kLogAdsInterval = 0.3;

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

    // One advertising report: the event-log record "log_ads" (the caller's pairs, then type, state,
    // placement and countPlay) and, for a shown interstitial, a shown rewarded video and a completed
    // one, the analytics events "ad_show_interstitial", "ad_show_rewarded", "ad_complete_rewarded"
    // (with "success" = 1), all to the world's IAnalytics. Nothing before InitOnStartup, when the
    // remote settings switch the reports off, or within kLogAdsInterval of the last report.
    static void LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, const std::string& placement,
                       const EventParams& keyValues);
};

}  // namespace zavrik::Tovra
