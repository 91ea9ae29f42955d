#pragma once
// The advertising layer's view of the mediation: one loaded advertisement per format.

#include <functional>
#include <string>

namespace zavrik::Tovra {

class IAdsManager {
  public:
    virtual ~IAdsManager() = default;
    // Shows the loaded interstitial; `onClosed` when it is dismissed. `placement` names the button
    // that asked (for the network's reports).
    virtual void ShowInterstitial(std::function<void()> onClosed, const std::string& placement = "") = 0;
    virtual bool IsInterstitialReady() = 0;
    // Shows the loaded rewarded video; `onRewarded(true)` when its reward was earned, false when it
    // was closed without. When the video cannot be shown at all, `onDisplayFailed` runs instead.
    virtual void ShowRewarded(std::function<void(bool)> onRewarded, const std::string& placement = "",
                              std::function<void()> onDisplayFailed = nullptr) = 0;
    virtual bool IsRewardedReady() = 0;
    virtual void ShowAppOpen(std::function<void()> onClosed) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace zavrik::Tovra
