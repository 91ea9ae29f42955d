#pragma once
// The character screen: browse every character on the showcase, unlock it (gold or a rewarded
// advertisement) and raise its level; each owned character adds its experience bonus to every run,
// and the screen shows the total. The character shown is remembered between openings.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/NimbLayer.h"
#include "ui/Text.h"

namespace zavrik {

class ShopAreaController;
struct DataCharactor;

class LUpgrade : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LUpgrade)

    static constexpr float kPanelFromY = -500;
    static constexpr float kPanelToY = 150;
    static constexpr float kPanelSeconds = 0.25f;

    Text* txtBonusExpTotal = nullptr;
    Text* txtBonusExp = nullptr;
    Text* txtLevel = nullptr;
    Text* txtBonusLevel = nullptr;
    Text* txtUpgradeGold = nullptr;
    Text* txtUnlockGold = nullptr;
    Text* txtName = nullptr;
    GameObject* goBtUnlockAds = nullptr;
    GameObject* goBtUpgradeAds = nullptr;
    GameObject* goBtUpgradeGold = nullptr;
    GameObject* goBtUnlockGold = nullptr;
    GameObject* goBtNext = nullptr;
    GameObject* goBtBack = nullptr;
    GameObject* goRaceDesc = nullptr;
    GameObject* rect = nullptr;
    ShopAreaController* showcase = nullptr;
    std::vector<Color> colors;  // by character quality, element quality - 1

    int32_t idChar = 0;
    int32_t nextLevel = 0;
    int32_t maxLevel = 0;
    double goldPrice = 0;
    double goldPriceUnlock = 0;
    bool isRewarded = false;

    // The player's level that the gold unlock of `d` asks for (0: none).
    static int32_t UnlockLevelRequired(const DataCharactor& d, int32_t levelBoss);

    void LoadTotal();
    void LoadChar();

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;

    void BtUnlockAdClickListener();
    void BtUnlockGoldClickListener();
    void BtUpgradeAdClickListener();
    void BtUpgradeGoldClickListener();
    void BtBackClickListener();
    void BtNextClickListener();
    void BtCloseClickListener();

  private:
    // After an upgrade into the top level the open menu's parade takes the character in.
    void RestartParade();
};

}  // namespace zavrik
