#pragma once
// The framework's own banner facade, older than the publisher's advertising layer: it only shows and
// hides a banner, through a NimbIAdsManager. The game configuration starts it; the only manager is
// the debug one, which writes to the engine log and reports a banner always loaded. Static calls;
// the state belongs to the current world.
//
//   NimbAdsSdk::InitAds();
//   NimbAdsSdk::ShowBanner(NimbAdsBannerPosition::Bottom);

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/GameObject.h"

namespace zavrik {

enum class NimbAdsBannerPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

class NimbIAdsManager {
  public:
    virtual ~NimbIAdsManager() = default;
    virtual void ConstructBannerLoadedCallback(std::function<void()> onLoaded) = 0;
    virtual void SetBannerPosition(NimbAdsBannerPosition position) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerLoaded() = 0;
};

// Writes "Ads: Show banner called" / "Ads: Hide banner called"; its banner is always loaded and its
// loaded callback never runs.
class NimbAdsDebug final : public NimbIAdsManager {
  public:
    void ConstructBannerLoadedCallback(std::function<void()>) override {}
    void SetBannerPosition(NimbAdsBannerPosition) override {}
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerLoaded() override { return true; }
};

class NimbAdsSdk {
  public:
    static constexpr const char* kPrefOpenAdsCount = "OPEN_ADS_COUNT";

    // Reads "OPEN_ADS_COUNT" into s_openAdCount, installs the debug manager and tells it what to do
    // when a banner has loaded: hide it in the developer state or while _lockBanner is set, else
    // show it at the bottom.
    static void InitAds();
    // The developer state: ShowBanner answers true without showing anything.
    static void SetDevelop();
    // True at once in the developer state; false when no banner is loaded; else shows it at
    // `position` and answers true.
    static bool ShowBanner(NimbAdsBannerPosition position);
    static void HideBanner();
    // The manager reports a banner loaded.
    static bool IsBannerOKToShow();

    static bool& _lockBanner();
    static NimbIAdsManager* s_adsManager();
    static int32_t& s_openAdCount();
    static bool IsDevelop();
};

// A marker of the authored scenes: whether an object locks the app-open advertisement. No
// behaviour.
class NimbAdsHelper : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAdsHelper)
    bool lockOpenAd = false;
};

}  // namespace zavrik
