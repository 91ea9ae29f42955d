#pragma once
// The advertising layer's state in one world (the static facade's fields).

#include <cstdint>
#include <memory>

#include "publisher/IAdsManager.h"
#include "ui/UiEvent.h"

namespace zavrik {
class World;
}

namespace zavrik::Tovra::detail {

struct AdsState {
    std::unique_ptr<IAdsManager> s_adsManager;
    double s_lastTimeShowInter = 0;  // game clock
    int32_t s_countRewardAds = 0;
    bool _lockBanner = false;
    bool _lockInter = false;
    bool _lockOpenAds = false;
    bool _rewardIsShowing = false;
    UiEvent<> _onRewardAdComplete;
    bool developAdsOff = false;
    bool developFreeReward = false;
    bool needShowAppOpenFirst = true;

    static std::unique_ptr<AdsState> CreateDefault(World&) { return std::make_unique<AdsState>(); }
    static AdsState& Current();
};

}  // namespace zavrik::Tovra::detail
