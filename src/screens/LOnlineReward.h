#pragma once
// The gift of every five minutes of play: gold for free, or, by watching an advertisement, more gold
// and one or two stored bonuses. The set waits in the profile until it is taken; taking it makes the
// next set and starts the next wait.

#include <vector>

#include "framework/NimbLayer.h"
#include "profile/UserData.h"
#include "ui/Text.h"

namespace zavrik {

class LOnlineReward : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LOnlineReward)

    static constexpr int kFreeIcons = 5;
    static constexpr int kAdIcons = 10;

    Text* txtMoneyFree = nullptr;
    Text* txtMoneyAds = nullptr;
    Text* txtHeartAds = nullptr;
    Text* txtExpAds = nullptr;
    Text* txtBoomAds = nullptr;
    Text* txtShieldAds = nullptr;
    std::vector<RewardData> onlineRewards;  // the set on screen

    void Init();

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void BtCollectClickListener();
    void BtCollectAdClickListener();
    void BtCloseClickListener();

  private:
    void PayAd();
    void NextSet();
    bool paid_ = false;
};

}  // namespace zavrik
