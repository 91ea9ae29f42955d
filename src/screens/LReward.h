#pragma once
// The reward summary: one cell per reward (its icon and quantity), revealed one after the other;
// the close button comes once all are shown. Opened by the online gift and the daily quests.

#include <vector>

#include "framework/NimbLayer.h"
#include "profile/UserData.h"
#include "screens/CellReward.h"
#include "ui/Button.h"

namespace zavrik {

class LReward : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LReward)

    static constexpr float kRevealStep = 0.1f;  // s between one cell and the next
    static constexpr float kCloseDelay = 0.5f;  // s after the last cell's turn
    static constexpr size_t kCellsPerRow = 3;
    static constexpr Vec2 kCellSpacing{185, 225};

    Button* btClose = nullptr;
    GameObject* goClose = nullptr;
    GameObject* goRewardTemplate = nullptr;
    GameObject* goRewardContent = nullptr;
    std::vector<CellReward*> uiItems;  // every cell made so far, reused
    bool showAds = false;

    // Shows `rewards` (an interstitial on close when `showAds`).
    void ShowReward(const std::vector<RewardData>& rewards, bool showAds);

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void BtCloseClick();

    // Where cell k of n sits under the cell parent: rows of three, each row centred.
    static Vec3 CellPosition(size_t k, size_t n);

  private:
    CellReward* TakeCell();
    void HideCells();
};

}  // namespace zavrik
