/*
 * Starts the publisher services at boot and reports advertising to the world's IAnalytics.
 * InitOnStartup fills the state from the preference store, runs each service's start through Step
 * and sets isInitialized last; until then LogAds drops its reports. The state belongs to the
 * current world, so the accessors need one and hand out references into it.
 */
#include "publisher/TovraSdk.h"

#include "publisher/TovraLog.h"

#include <charconv>
#include <exception>
#include <memory>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/AdjustManager.h"
#include "publisher/AppUtils.h"
#include "publisher/FirebaseManager.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraLog.h"

namespace zavrik::Tovra {
namespace {

struct SdkState {
    int64_t timeFirstOpen = 0;
    bool isInitialized = false;
    int32_t countPlay = 0;
    // Starting from 0, the interval check in LogAds also drops reports made while the unscaled
    // clock is below 0.3.
    double lastTimeLogAds = 0;
    static std::unique_ptr<SdkState> CreateDefault(World&) { return std::make_unique<SdkState>(); }
};

SdkState& State() {
    return World::Current().Get<SdkState>();
}

}  // namespace

std::string AdsTypeText(GameLoggerAdsType type) {
    switch (type) {
        case GameLoggerAdsType::INTERSTITIAL:
            return "INTERSTITIAL";
        case GameLoggerAdsType::REWARDED:
            return "REWARDED";
        case GameLoggerAdsType::REWARDED_INTER:
            return "REWARDED_INTER";
        case GameLoggerAdsType::OPEN_ADS:
            return "OPEN_ADS";
    }
    // Reached only by a value outside the enumerators, which is written as its number: 4 gives
    // "4". With no default in the switch, compilers can warn when a new enumerator is left out.
    return std::to_string(int32_t(type));
}

std::string AdsStateText(GameLoggerAdsState state) {
    switch (state) {
        case GameLoggerAdsState::SHOW:
            return "SHOW";
        case GameLoggerAdsState::COMPLETE:
            return "COMPLETE";
        case GameLoggerAdsState::FAIL:
            return "FAIL";
    }
    return std::to_string(int32_t(state));
}

int64_t& TovraSdk::timeFirstOpen() {
    return State().timeFirstOpen;
}
bool& TovraSdk::isInitialized() {
    return State().isInitialized;
}
// A write through this reference changes the count in memory, which LogAds sends; it does not
// touch the preference store.
int32_t& TovraSdk::countPlay() {
    return State().countPlay;
}
double& TovraSdk::lastTimeLogAds() {
    return State().lastTimeLogAds;
}

namespace {

// One step of the start. A step that fails is logged and skipped: the services do not depend on
// each other, so the others still start and the game reaches its scenes.
template <typename F>
void Step(const char* name, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        log::Error("Tovra SDK: {} did not start: {}", name, e.what());
    }
}

// The event-log client starts first of the services. Its start is TovraLog::Init(), which opens
// the service session at once.
void StartEventLog() {
    TovraLog::Init();
}

}  // namespace

void TovraSdk::InitOnStartup() {
    log::Info("Tovra SDK RuntimeInit");
    PreferenceStore& prefs = World::Current().Get<PreferenceStore>();
    // The time is stored as text, and a missing key reads as "0", which leads to the first-start
    // branch below.
    const std::string stored = prefs.GetString(kPrefTimeFirstOpen, "0");
    int64_t first = 0;
    auto r = std::from_chars(stored.data(), stored.data() + stored.size(), first);
    // The whole text must be the number: "123x" parses as 123 but leaves the pointer at the "x",
    // so it is refused. An empty text and a value beyond 64 bits are refused too.
    const bool readable = !stored.empty() && r.ec == std::errc() && r.ptr == stored.data() + stored.size();
    if (!readable) {
        // The stored text is kept as it is; this process counts from now.
        log::Error("Tovra SDK: the stored first-open time \"{}\" is not a number; this run counts from now",
                   stored);
        first = AppUtils::CurrentTimeSeconds();
    } else if (first == 0) {
        // Zero means that no first open is recorded yet. The time is written back at once, so
        // later starts read this same value.
        first = AppUtils::CurrentTimeSeconds();
        prefs.SetString(kPrefTimeFirstOpen, std::to_string(first));
    }
    // Filled before the steps, so a service can already read the first-open time and the play
    // count while it starts.
    SdkState& s = State();
    s.timeFirstOpen = first;
    s.countPlay = prefs.GetInt(kPrefCountPlay, 0);
    Step("the event log", StartEventLog);
    Step("the attribution service", AdjustManager::Init);
    Step("the analytics service", FirebaseManager::Init);
    Step("advertising", TovraAdsSdk::InitAds);
    // Set even when a step has failed: it says that the start has run, not that every service is
    // up. A LogAds call made during the steps is still dropped.
    s.isInitialized = true;
}

void TovraSdk::LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, const std::string& placement,
                      const EventParams& keyValues) {
    World& world = World::Current();
    SdkState& s = State();
    if (!s.isInitialized) return;
    // A world without a RemoteConfig counts as reports switched on.
    if (const RemoteConfig* rc = world.Find<RemoteConfig>(); rc && !rc->logEnable) return;
    const double now = world.time().unscaledTime;
    // One interval covers all types and states, and it runs from the last report that went out.
    // After a report at 10.0, one at 10.2 is dropped whatever its type and does not move the time,
    // so one at 10.4 passes.
    if (now - s.lastTimeLogAds < kLogAdsInterval) return;
    s.lastTimeLogAds = now;

    const std::string type = AdsTypeText(adsType), stateText = AdsStateText(state);
    EventParams params = keyValues;
    // These pairs follow the caller's, so where a list is read with CollectParams, which takes the
    // last value, they win over a caller's pair of the same name. The literals are wrapped in
    // std::string so that a character pointer is never left to pick the variant's alternative.
    params.insert(params.end(),
                  {EventValue(std::string("type")), EventValue(type), EventValue(std::string("state")),
                   EventValue(stateText), EventValue(std::string("placement")), EventValue(placement),
                   EventValue(std::string("countPlay")), EventValue(s.countPlay)});
    IAnalytics& analytics = world.Get<IAnalytics>();
    analytics.Log("log_ads", params);

    // Stays null for the remaining combinations, such as any FAIL, REWARDED_INTER or OPEN_ADS;
    // those send only "log_ads". The second event follows directly and is not held to the
    // interval.
    const char* event = nullptr;
    if (adsType == GameLoggerAdsType::INTERSTITIAL && state == GameLoggerAdsState::SHOW)
        event = "ad_show_interstitial";
    else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::SHOW)
        event = "ad_show_rewarded";
    else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::COMPLETE)
        event = "ad_complete_rewarded";
    if (event) analytics.Log(event, {std::string("success"), int32_t(1)});
}

}  // namespace zavrik::Tovra
