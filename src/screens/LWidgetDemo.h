#pragma once
// The widget showcase (`zavrik --widget-demo`): the banner carousel, the tab bar, the counters and
// clocks, the progress bar and the support behaviours at work on one screen, each under its name, so
// a designer can see and try every widget of the framework.

#include <string>
#include <vector>

#include "framework/NimbBannerSlide.h"
#include "framework/NimbButtonSlide.h"
#include "framework/NimbClock.h"
#include "framework/NimbCountDownLite.h"
#include "framework/NimbCountUpLite.h"
#include "framework/NimbLayer.h"
#include "framework/NimbProgressBar.h"
#include "framework/NimbTextRun.h"

namespace zavrik {

class LWidgetDemo : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LWidgetDemo)

    static constexpr int kSampleBanners = 3;

    NimbBannerSlide* bannerSlide = nullptr;
    NimbButtonSlide* tabBar = nullptr;
    Text* txtTab = nullptr;
    NimbCountDownLite* countDown = nullptr;
    NimbCountUpLite* countUp = nullptr;
    NimbClock* flipClock = nullptr;
    NimbProgressBar* progress = nullptr;
    NimbTextRun* textRun = nullptr;

    // The carousel's addresses: the sample banners, kept in the data folder by SeedSampleBanners,
    // and one that cannot be fetched, which keeps its loading marker.
    static std::vector<std::string> BannerUrls();
    // Writes the sample banner pictures into the data folder when they are not there yet.
    static void SeedSampleBanners();

    void StartLayer() override;
    void ShowLayer() override;
    // Above every camera canvas (the gold bar among them): the screen's canvas becomes an overlay.
    void SetSortOrder(int32_t order) override;

  private:
    Routine IEProgressLoop();
    uint64_t progressLoop_ = 0;
};

}  // namespace zavrik
