#pragma once
// Gold for the time away, shown when the game starts after an hour or more: a share of a full
// period's gold by the hours away (capped at the full period), or that gold multiplied by watching
// an advertisement. Closing it starts the next period away.

#include <string>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LOfflineReward : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LOfflineReward)
    LOfflineReward() { pausesRun_ = false; }

    static constexpr int kCollectIcons = 8;
    static constexpr int kCollectAdIcons = 16;

    Text* txtMoney = nullptr;
    Text* txtAdBonus = nullptr;
    GameObject* goLoadingAd = nullptr;
    GameObject* goIcon = nullptr;
    Text* txtTime = nullptr;
    Image* imgProgress = nullptr;
    // Authored (these defaults otherwise).
    float goldMax = 1000;     // gold for a full period away
    float kOfflineAd = 3;     // the advertisement's multiplier
    float secondMax = 28800;  // the period away that pays in full
    double money = 0;
    double moneyBonus = 0;

    // Hours with one optional decimal ("2", "1.5").
    static std::string FormatHours(double hours);

    // Fills the screen for `second` seconds away (a negative time counts as none).
    void Init(float second);

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void Update() override;
    void BtCollectClickListener();
    void BtCollectAdClickListener();

  private:
    void Pay(double gold, int icons, const char* event);
    bool paid_ = false;
};

// Makes "LOfflineReward" a layer class reading its authored amounts.
void RegisterOfflineReward();

}  // namespace zavrik
