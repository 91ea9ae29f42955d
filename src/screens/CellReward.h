#pragma once
// One cell of the reward summary: the reward's icon and its quantity, faded in by the summary.

#include <cstdint>

#include "battle/data/GameEnums.h"
#include "engine/GameObject.h"
#include "profile/UserData.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class CellReward : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(CellReward)

    CanvasGroup* canvasGroup = nullptr;
    Image* imgIcon = nullptr;
    Text* txtQuantity = nullptr;

    // Finds the cell's widgets below its object.
    void Bind();
    void Load(const RewardData& reward);
    // Shows `quantity` and the icon of `type`, and activates the cell.
    void Load(BonusType type, int32_t quantity);
    // The appear animation: the cell pops from nothing to its size.
    void PlayAppear();
};

}  // namespace zavrik
