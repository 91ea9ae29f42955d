#pragma once
// The wish choice: one row per wishable figure kind; the start button opens the board once a row is
// picked. Rows are made the first time they are needed and reused by every later game, so a second
// game shows the same rows, not a second set.

#include <vector>

#include "battle/data/BlindBoxConfig.h"
#include "framework/NimbLayer.h"
#include "screens/UIBlindBoxWidgets.h"
#include "ui/Button.h"
#include "ui/ScrollRect.h"

namespace zavrik {

class LBlindBoxWish : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBoxWish)

    GameObject* goContent = nullptr;
    GameObject* goRowTemplate = nullptr;
    ScrollRect* scroll = nullptr;
    Button* btSelect = nullptr;
    std::vector<UILBlindBoxWish*> uiItems;
    UILBlindBoxWish* selectItem = nullptr;
    BuyBlindBoxConfig config;
    int32_t columns = 4;      // rows per line of the grid
    Vec2 cellSize{150, 170};  // spacing of the grid

    void Init(const BuyBlindBoxConfig& pack);
    void SetSelect(UILBlindBoxWish* row);

    void StartLayer() override;
    void HideLayer() override;
    void BtSelectClickListener();
    void BtCloseClickListener();

  private:
    UILBlindBoxWish* RowAt(size_t index);
};

}  // namespace zavrik
