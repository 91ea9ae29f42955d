#pragma once
// The gold tree: pay gold or watch an advertisement to plant the day's offer, wait while it grows,
// harvest it (twice as much by advertisement). Every harvest on the same calendar day moves to the
// next, richer offer; a new day starts again at the first.

#include <array>
#include <cstdint>

#include "framework/NimbCountDownLite.h"
#include "framework/NimbLayer.h"
#include "screens/TimedRewardAds.h"
#include "ui/Text.h"

namespace zavrik {

class LTreeGold : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LTreeGold)

    static constexpr const char* kAdsLoading = screens::kTimedAdsLoading;
    static constexpr int32_t kCollectIcons = 8, kCollectAdIcons = 16;

    Text* txtDesc = nullptr;
    Text* txtGold = nullptr;
    Text* txtWait = nullptr;
    Text* txtXGold = nullptr;
    Text* txtPrice = nullptr;
    NimbCountDownLite* nimbCountdown = nullptr;
    std::array<GameObject*, 4> goTrees{};  // bare ground, sapling, growing tree, ripe tree
    GameObject* goTreeContent = nullptr;   // where harvested gold flies from
    GameObject* goBtPriceGold = nullptr;
    GameObject* goBtPriceFree = nullptr;
    GameObject* goBtCollect = nullptr;
    GameObject* goBtBonusAd = nullptr;
    bool isRewarded = false;  // planted by advertisement in this showing: no interstitial on the way out
    // The offer of the current tier.
    float time = 0, gold = 0, price = 0;

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;

    void LoadTree();
    // Shows the growth stage of the planted tree and schedules the next look at it.
    void ShowTreePlant();
    // The tree shown (0..3), or -1.
    int32_t ShownTree() const;

    void BtPriceGoldClickListener();
    void BtPriceAdClickListener();
    void BtCollectClickListener();
    void BtCollectAdClickListener();
    void BtBackClickListener();

  private:
    void ShowTree(int32_t index);
    void CancelGrowthCheck();
    void StopCountdown();
    Routine CheckGrowthAfter(float seconds);
    // True when ripe gold waits on the tree.
    bool Ripe();
    void Harvest(double amount, int32_t icons);

    uint64_t growthCheck_ = 0;
};

}  // namespace zavrik
