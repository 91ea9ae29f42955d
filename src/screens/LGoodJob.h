#pragma once
// The end of a run with kills: the level reached, the best streak and the gold earned, with a
// multiplier roulette whose arrow swings under the panel; collect takes the gold, "get more" takes
// it at the multiplier the arrow stops on, for a rewarded advertisement. Then back to the main menu.

#include <cstdint>

#include "engine/Tween.h"
#include "screens/RunPopup.h"
#include "ui/Text.h"

namespace zavrik {

class LGoodJob : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LGoodJob)

    static constexpr float kSpinSeconds = 1.2f;
    static constexpr float kArrowHalfWidth = 220;
    static constexpr float kPayDelay = 0.5f;

    Text* txtLevel = nullptr;
    Text* txtStreak = nullptr;
    Text* txtMoney = nullptr;
    Text* txtMoneyX = nullptr;
    GameObject* goWinArrow = nullptr;
    double money = 0;
    double moneyX = 0;
    float xLast = -1;
    TweenRef ltSpin;

    // The multiplier under the arrow at roulette position v (0 left end .. 1 right end).
    static int32_t Multiplier(float v);

    void Init(int32_t levelMax, int32_t streakCountMax);
    void LoadRoulet();

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void BtCloseClickListener();
    void BtReviveClickListener();

  private:
    void OnSpin(float v);
    // Pays `gold` into the profile, answers the end of the run and opens the main menu.
    void Collect(double gold);
    bool paid_ = false;
};

}  // namespace zavrik
