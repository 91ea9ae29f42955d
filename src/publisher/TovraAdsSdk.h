#pragma once
// The advertising facade: the one entry point screens call. It decides whether an advertisement may
// show now (time since the first open, time since the last full-screen advertisement, the remote
// block list, the stop from an app version on), drives the mediation wrapper and reports every show
// and completion. Static calls; the state belongs to the current world.
//
//   TovraAdsSdk::ShowRewarded([this](bool ok) {
//       if (!ok) { NimbNotifyController::Instance()->AddNotify("Ads are loading, Please try again!",
//                                                              TypeNotify::Error); return; }
//       ... apply the reward ...
//   }, "LGameOver_BtRevive", {});
//   TovraAdsSdk::ShowInterstitial("UI_LGameOver_BtNoThank", {});

#include <cstdint>
#include <functional>
#include <string>

#include "services/IAnalytics.h"
#include "ui/UiEvent.h"

namespace zavrik::Tovra {

class IAdsManager;

class TovraAdsSdk {
  public:
    // Makes the mediation wrapper (over the world's IAdMediation) and the app-open manager; the last
    // full-screen time starts at 0. Once, at start-up.
    static void InitAds();

    // `onReward(true)` when the reward was earned (or granted without a video: free ads, the
    // developer switch, a blocked placement), `onReward(false)` when nothing could be shown; never
    // called while another rewarded video is on screen. `parameters` (name, value, ...) go to the
    // reports.
    static void ShowRewarded(std::function<void(bool)> onReward, const std::string& placement,
                             const EventParams& parameters = {});
    static bool IsRewardedReady();
    // True when an interstitial started (or was answered as shown); `onClosed` runs when it is
    // dismissed, or at once when none shows.
    static bool ShowInterstitial(const std::string& placement, const EventParams& parameters = {});
    static bool ShowInterstitial(std::function<void()> onClosed, const std::string& placement,
                                 const EventParams& parameters = {});
    static bool IsInterstitialOKToShow();
    static bool IsBannerOKToShow();
    static void ShowBanner();
    static void HideBanner();
    // An app-open advertisement under its pacing; `actionComplete` may be null.
    static void ShowAppOpen(std::function<void()> actionComplete);
    // s_countRewardAds += n.
    static void SetCountRewardAds(int32_t n);
    static int32_t GetAdsCountToday();

    // Developer builds: ads off (no interstitial, banner or app-open) and free rewards.
    static void SetDevelop(bool adsOff = true, bool freeReward = true);

    // The facade's fields, by the names the game uses.
    static IAdsManager* s_adsManager();
    static double& s_lastTimeShowInter();
    static int32_t& s_countRewardAds();
    static bool& _lockBanner();
    static bool& _lockInter();
    static bool& _lockOpenAds();
    static bool& _rewardIsShowing();
    // Told after every rewarded video closes.
    static UiEvent<>& _onRewardAdComplete();
};

}  // namespace zavrik::Tovra
