#pragma once
// One stored-bonus button of the run screen: the bonus icon, its stored count ("x3") or, with none
// stored, the advertisement badge. A tap uses a stored item, or takes the bonus for a rewarded ad.

#include <cstdint>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

struct DataBonusRate;

class UILGamePlayBonusItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILGamePlayBonusItem)

    Image* imgBonus = nullptr;
    GameObject* goBonusX2 = nullptr;
    GameObject* goAds = nullptr;
    Text* txtCount = nullptr;
    const DataBonusRate* dataBonus = nullptr;  // null while the slot is hidden
    int32_t countStorage = 0;

    // Finds the slot's widgets below its object.
    void Bind();
    void ShowBonus(const DataBonusRate& bonus);
    void HideBonus();
    void BtBonusClickListener();
};

}  // namespace zavrik
