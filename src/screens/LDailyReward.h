#pragma once
// The seven-day login reward: one row per day; the day after the last claimed one can be claimed
// once per calendar day (a missed day does not reset the week). The seventh day gives a character.

#include <vector>

#include "framework/NimbLayer.h"

namespace zavrik {

class UILDaily;

class LDailyReward : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LDailyReward)

    std::vector<UILDaily*> uiLDailies;
    UILDaily* uiDaily = nullptr;  // the row claimable today, or none
    GameObject* btClaim = nullptr;
    GameObject* goClaimDisable = nullptr;

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;

    void Init();
    // Shows the claim button (or its greyed look).
    void ShowClaim(bool claimable);

    void ButtonClaimClickListener();
    void BtCollectClickListener();
    void BtCollectAdClickListener();
};

}  // namespace zavrik
