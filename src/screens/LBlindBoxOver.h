#pragma once
// The results of a blind-box game: every kind collected, the gold it is worth (home pays it, double
// pays twice as much for an advertisement, close pays nothing). The figures join the collection as
// the screen opens.

#include <vector>

#include "framework/NimbLayer.h"
#include "profile/BlindBoxCount.h"
#include "screens/UIBlindBoxWidgets.h"
#include "ui/Text.h"

namespace zavrik {

class LBlindBoxOver : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBoxOver)
    static constexpr int32_t kHomeIcons = 8;
    static constexpr int32_t kDoubleIcons = 16;

    Text* txtTotal = nullptr;
    Text* txtGold = nullptr;
    GameObject* imgIcon = nullptr;
    std::vector<UILBlindBox*> uiItems;  // the special kinds, the wished one, then the others
    double gold = 0;

    void Init(const std::vector<BlindBoxCount>& data, int32_t idSelect);

    void StartLayer() override;
    void BtHomeClickListener();
    void BtX2ClickListener();
    void BtCloseClickListener();

  private:
    void Pay(double amount, int32_t icons);
    bool paid_ = false;
};

}  // namespace zavrik
