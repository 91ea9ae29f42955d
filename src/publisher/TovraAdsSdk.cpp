/*
 * Decides when each kind of ad may appear, hands the request to the ads manager and runs the
 * caller's callback. The locks, the reward count and the time of the last full-screen ad live in
 * the current World's AdsState, and InitAds must run before an ad can be shown there.
 * Interstitials, rewarded videos and app-open ads share that one time stamp, set when an ad starts
 * and again when it closes, so a rewarded video also delays the next interstitial. Start delays
 * use wall-clock time since the first open; gaps between ads use the game clock.
 */
#include "publisher/TovraAdsSdk.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/AdsMax.h"
#include "publisher/AppUtils.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraSdk.h"
#include "publisher/detail/AdsState.h"

namespace zavrik::Tovra {
namespace detail {
AdsState& AdsState::Current() {
    return World::Current().Get<AdsState>();
}
}  // namespace detail

namespace {

using detail::AdsState;

double GameClock() {
    return World::Current().time().time;
}

// Wall-clock seconds since the first open.
float SecondsSinceFirstOpen() {
    return float(AppUtils::CurrentTimeSeconds() - TovraSdk::timeFirstOpen());
}

bool FreeAds() {
    return World::Current().Get<TovraConfig>().freeAds;
}

}  // namespace

// Each call starts over with a new manager and a zero time stamp, but the app-open object is made
// only if none exists, as it survives scene loads.
void TovraAdsSdk::InitAds() {
    AdsState& s = AdsState::Current();
    s.s_lastTimeShowInter = 0;
    s.s_adsManager = std::make_unique<AdsMax>(World::Current());
    World& world = World::Current();
    if (!TovraAppOpenManager::INSTANCE()) {
        GameObject* g = world.CreateObject("TovraAppOpen");
        world.DontDestroyOnLoad(g);
        g->AddComponent<TovraAppOpenManager>();
    }
}

void TovraAdsSdk::ShowRewarded(std::function<void(bool)> onReward, const std::string& placement,
                               const EventParams& parameters) {
    AdsState& s = AdsState::Current();
    // A call while a video is showing is dropped and its onReward is not run.
    if (s._rewardIsShowing) return;
    if (FreeAds()) {
        if (onReward) onReward(true);
        return;
    }
    if (s.developFreeReward) {
        if (onReward) onReward(true);
        // developFreeReward counts as a watched ad, unlike the ad-free and blocked-placement
        // rewards, which leave the count alone.
        s.s_countRewardAds += 1;
        return;
    }
    if (RemoteConfig::CONFIG().IsBlockAds(placement)) {
        if (onReward) onReward(true);
        return;
    }
    if (s.s_adsManager && s.s_adsManager->IsRewardedReady()) {
        TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, placement, parameters);
        s.s_lastTimeShowInter = GameClock();
        log::Info("Show Rewarded");
        // Both locks are set before the manager is called: should it call back at once, setting
        // them afterwards would leave them on. _lockOpenAds keeps ShowAppOpen from showing
        // anything while the video runs.
        s._lockOpenAds = true;
        s._rewardIsShowing = true;
        s.s_adsManager->ShowRewarded(
            [onReward, placement, parameters](bool success) {
                World& world = World::Current();
                AdsState& st = AdsState::Current();
                st._rewardIsShowing = false;
                TovraSdk::LogAds(GameLoggerAdsType::REWARDED,
                                 success ? GameLoggerAdsState::COMPLETE : GameLoggerAdsState::FAIL, placement,
                                 parameters);
                world.time().timeScale = 1;
                st._lockOpenAds = false;
                // Reached for success and failure alike, so a video that ended without a reward is
                // counted too.
                st.s_countRewardAds += 1;
                st._onRewardAdComplete.Invoke();
                if (onReward) onReward(success);
                // Stamped again so that the interstitial gap runs from the end of the video, not
                // from its start.
                AdsState::Current().s_lastTimeShowInter = GameClock();
            },
            placement,
            // Not shown at all: the locks go and the button hears "nothing could be shown"; no video
            // was watched, so nothing is counted.
            [onReward, placement, parameters] {
                AdsState& st = AdsState::Current();
                st._rewardIsShowing = false;
                st._lockOpenAds = false;
                TovraSdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::FAIL, placement,
                                 parameters);
                if (onReward) onReward(false);
            });
        return;
    }
    if (onReward) onReward(false);
}

bool TovraAdsSdk::IsRewardedReady() {
    AdsState& s = AdsState::Current();
    return s.s_adsManager && s.s_adsManager->IsRewardedReady();
}

bool TovraAdsSdk::ShowInterstitial(const std::string& placement, const EventParams& parameters) {
    return ShowInterstitial(nullptr, placement, parameters);
}

// Returns true when an ad was requested, and also when ads are off or _lockInter is set, though
// none appears then. False means the ad was held back or not ready. Without an ad onClosed runs
// before the return; otherwise it is left to the manager's callback.
bool TovraAdsSdk::ShowInterstitial(std::function<void()> onClosed, const std::string& placement,
                                   const EventParams& parameters) {
    AdsState& s = AdsState::Current();
    if (FreeAds() || s._lockInter) {
        if (onClosed) onClosed();
        return true;
    }
    if (IsInterstitialOKToShow() && s.s_adsManager && s.s_adsManager->IsInterstitialReady() &&
        !RemoteConfig::CONFIG().IsBlockAds(placement)) {
        TovraSdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, placement, parameters);
        s.s_lastTimeShowInter = GameClock();
        log::Info("Show Interstitial");
        s.s_adsManager->ShowInterstitial(
            [onClosed = std::move(onClosed), placement, parameters] {
                if (onClosed) onClosed();
                TovraSdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::COMPLETE, placement,
                                 parameters);
                AdsState::Current().s_lastTimeShowInter = GameClock();
            },
            placement);
        return true;
    }
    if (onClosed) onClosed();
    return false;
}

// Two waits must pass: wall-clock time since the first open, then game time since the last stamp,
// with a gap that depends on the first. With a gap of 30 and a stamp of 100, a call at 120 is
// refused and one at 130 passes. After InitAds the stamp is 0, so the first gap is counted from
// the game clock's zero.
bool TovraAdsSdk::IsInterstitialOKToShow() {
    AdsState& s = AdsState::Current();
    const RemoteConfig& rc = RemoteConfig::CONFIG();
    if (s.developAdsOff || rc.IsUpAppVersion()) return false;
    const float elapsed = SecondsSinceFirstOpen();
    if (rc.GetTimeStartToShowInterstitial() > elapsed) return false;
    const float gap = rc.GetTimeBetweenShowInterstitial(elapsed);
    const double diff = GameClock() - s.s_lastTimeShowInter;
    if (diff >= gap) return true;
    log::Info("Interstitial not show: Time diff to last interstitial show time is not enough {}s", diff);
    return false;
}

// Banners have a start delay but no gap between showings; a delay of 60 passes from second 60 on.
bool TovraAdsSdk::IsBannerOKToShow() {
    const RemoteConfig& rc = RemoteConfig::CONFIG();
    if (AdsState::Current().developAdsOff || rc.IsUpAppVersion()) return false;
    return rc.GetTimeStartToShowBanner() <= SecondsSinceFirstOpen();
}

void TovraAdsSdk::ShowBanner() {
    if (!IsBannerOKToShow()) return;
    log::Info("Show Banner");
    if (IAdsManager* m = s_adsManager()) m->ShowBanner();
}

void TovraAdsSdk::HideBanner() {
    if (IAdsManager* m = s_adsManager()) m->HideBanner();
}

void TovraAdsSdk::ShowAppOpen(std::function<void()> actionComplete) {
    AdsState& s = AdsState::Current();
    const RemoteConfig& rc = RemoteConfig::CONFIG();
    if (rc.GetTimeStartToShowAppOpen() > SecondsSinceFirstOpen()) {
        if (actionComplete) actionComplete();
        return;
    }
    if (s.developAdsOff || s._lockOpenAds) return;
    if (rc.IsUpAppVersion()) {
        if (actionComplete) actionComplete();
        return;
    }
    const double diff = GameClock() - s.s_lastTimeShowInter;
    // A full-screen ad within the last 30 seconds holds this one back, but only if its stamp is
    // past 15, which lets an app-open ad through early in the session. Stamp 100, now 120:
    // skipped. Stamp 10, now 20: goes ahead.
    if (s.s_lastTimeShowInter > 15 && diff < 30) {
        log::Info("AppOpen not show: Time diff to last interstitial show time is not enough {}s", diff);
        if (actionComplete) actionComplete();
        return;
    }
    s.s_lastTimeShowInter = GameClock();
    TovraSdk::LogAds(GameLoggerAdsType::OPEN_ADS, GameLoggerAdsState::SHOW, "AppOpen", {});
    if (s.s_adsManager)
        s.s_adsManager->ShowAppOpen([actionComplete = std::move(actionComplete)] {
            TovraSdk::LogAds(GameLoggerAdsType::OPEN_ADS, GameLoggerAdsState::COMPLETE, "AppOpen", {});
            if (actionComplete) actionComplete();
            AdsState::Current().s_lastTimeShowInter = GameClock();
        });
}

void TovraAdsSdk::SetCountRewardAds(int32_t n) {
    // Adds n to the count instead of replacing it.
    AdsState::Current().s_countRewardAds += n;
}

int32_t TovraAdsSdk::GetAdsCountToday() {
    return AdsState::Current().s_countRewardAds;
}

// adsOff stops interstitials, banners and app-open ads; rewarded videos do not look at it.
void TovraAdsSdk::SetDevelop(bool adsOff, bool freeReward) {
    AdsState& s = AdsState::Current();
    s.developAdsOff = adsOff;
    s.developFreeReward = freeReward;
}

IAdsManager* TovraAdsSdk::s_adsManager() {
    return AdsState::Current().s_adsManager.get();
}
// This and the accessors below return references into the current World's state: writing through
// them changes it, and one kept while another World becomes current still refers to the earlier
// one.
double& TovraAdsSdk::s_lastTimeShowInter() {
    return AdsState::Current().s_lastTimeShowInter;
}
int32_t& TovraAdsSdk::s_countRewardAds() {
    return AdsState::Current().s_countRewardAds;
}
bool& TovraAdsSdk::_lockBanner() {
    return AdsState::Current()._lockBanner;
}
bool& TovraAdsSdk::_lockInter() {
    return AdsState::Current()._lockInter;
}
bool& TovraAdsSdk::_lockOpenAds() {
    return AdsState::Current()._lockOpenAds;
}
bool& TovraAdsSdk::_rewardIsShowing() {
    return AdsState::Current()._rewardIsShowing;
}
UiEvent<>& TovraAdsSdk::_onRewardAdComplete() {
    return AdsState::Current()._onRewardAdComplete;
}

}  // namespace zavrik::Tovra
