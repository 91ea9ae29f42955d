#pragma once
// The gold-gain animation: "+amount" pops up over a burst of coins that gather and fly to the gold
// bar, on real time (it plays while the game is paused). The layer closes when the last coin has
// arrived and then runs the caller's callback once.
//
//   LMoney::AddMoney(250, [] { ... });   // credits 250 gold at once, then shows it arriving

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/NimbLayer.h"
#include "ui/Text.h"

namespace zavrik {

class LMoney : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LMoney)

    // Coins launched for a gain: the gain itself up to kFewCoins, then random counts, at most 24.
    static constexpr double kFewCoins = 15;
    static constexpr double kManyCoins = 25;
    static constexpr float kSpread = 160;  // half the side of the square the coins burst into
    static constexpr float kSingleCoinY = -50;

    Text* txtMoney = nullptr;
    GameObject* tranMoney = nullptr;   // where the coins fly (follows the gold bar's coin icon)
    GameObject* goTxt = nullptr;       // the label that pops up
    GameObject* goTxtMoney = nullptr;  // its root, shown for gains above 1
    GameObject* goMoneyTemplate = nullptr;
    GameObject* goMoneyContent = nullptr;
    std::vector<GameObject*> goMoneys;  // the coin pool, reused in order
    int32_t max = 0;                    // coins launched
    int32_t count = 0;                  // coins arrived
    std::function<void()> onDone;
    std::vector<GameObject*> goUIs;  // what the developer hide switch hides

    // Credits `money` to the profile and shows it arriving in the current world's "LMoney".
    // Nothing happens for 0 or less. Without a layer to show the gold is still credited and
    // `callback` runs at once.
    static void AddMoney(double money, std::function<void()> callback);

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;

    void ShowMoney(double money);
    // Launches the coins of a gain of `number` from `pool` (made from `templ` when short) to
    // `target`.
    void ShowEffect(double number, GameObject* templ, GameObject* target, std::vector<GameObject*>& pool);
    // The number of coins a gain of `number` launches (random above kFewCoins).
    int32_t CoinCount(double number);
    // The developer hide switch (see LMoneyBar::ShowHideUI).
    void ShowHideUI(bool hidden);

  private:
    // The first hidden coin of the pool, or a new one made from `templ` and appended.
    GameObject* TakeCoin(GameObject* templ, std::vector<GameObject*>& pool);
    // Puts `target` on the gold bar's coin icon when the bar shows.
    void FollowGoldBar(GameObject* target);
    void CoinArrived(GameObject* coin);
    bool hidden_ = false;
};

}  // namespace zavrik
