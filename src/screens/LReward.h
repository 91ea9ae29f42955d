#pragma once
// The reward summary: one cell per reward (its icon and quantity), revealed one after the other;
// the close button comes once all are shown. Opened by the online gift and the daily quests.

#include <vector>

#include "framework/NimbLayer.h"
#include "profile/UserData.h"

namespace zavrik {

class LReward : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LReward)

    // Shows `rewards` (an interstitial on close when `showAds`).
    void ShowReward(const std::vector<RewardData>& rewards, bool showAds);
};

}  // namespace zavrik
