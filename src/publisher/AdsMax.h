#pragma once
// The one IAdsManager: a thin wrapper around the world's ad mediation, one ad unit per format (the
// units of TovraConfig; an empty unit switches its format off). Failed loads of interstitials and
// rewarded videos are retried after 2, 4, 8, 16, 32 and then 64 s of real time; every paid
// impression goes to analytics as "ad_impression".
//
// The mediation must be in the world before the wrapper is made; it may go first at teardown (the
// wrapper's callbacks do nothing once the wrapper is gone).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Tween.h"
#include "publisher/IAdMediation.h"
#include "publisher/IAdsManager.h"
#include "publisher/TovraConfig.h"

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

class AdsMax final : public IAdsManager {
  public:
    // Subscribes to the mediation's start and starts it.
    explicit AdsMax(World& world);
    ~AdsMax() override;
    AdsMax(const AdsMax&) = delete;
    AdsMax& operator=(const AdsMax&) = delete;

    // Seconds before the reload after `attempts` consecutive failures: 2^min(6, attempts).
    static float RetryDelay(int32_t attempts);

    void ShowInterstitial(std::function<void()> onClosed, const std::string& placement = "") override;
    bool IsInterstitialReady() override;
    void ShowRewarded(std::function<void(bool)> onRewarded, const std::string& placement = "",
                      std::function<void()> onDisplayFailed = nullptr) override;
    bool IsRewardedReady() override;
    void ShowAppOpen(std::function<void()> onClosed) override;
    void ShowBanner() override;
    void HideBanner() override;

    int32_t _interstitialRetryAttempt = 0;
    int32_t _rewardedRetryAttempt = 0;
    bool _isRewarded = false;
    TweenRef _tweenInterstitial;
    TweenRef _tweenRewardedVideo;
    std::function<void()> _eventInterstitialClosed;
    std::function<void(bool)> _eventRewarded;
    std::function<void()> _eventRewardedDisplayFailed;
    std::function<void()> _eventAppOpenClosed;

  private:
    IAdMediation* Mediation() const;
    void OnInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeAppOpenAds();
    void InitializeMRecAds();
    // Schedules the reload of a failed format (Algorithm of the capped back-off).
    void RetryLoad(AdFormat format, int32_t& attempts, TweenRef& pending);
    void OnAdRevenuePaidEvent(const std::string& adUnit, const AdInfo& info);
    // A callback that forwards to `fn` on this wrapper while it lives.
    template <typename... Args, typename F>
    std::function<void(Args...)> Bound(F fn);

    World& world_;
    TovraConfig config_;
    std::shared_ptr<AdsMax*> self_;
};

}  // namespace zavrik::Tovra
