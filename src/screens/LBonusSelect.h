#pragma once
// A bonus the player's dinosaur touched (or the run's bonus offer): take it for a rewarded
// advertisement, or leave it (it becomes a stored-bonus button of the run screen).

#include <functional>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

struct DataBonusRate;

class LBonusSelect : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LBonusSelect)

    Image* imgBonus = nullptr;
    Text* txtDesc = nullptr;
    const DataBonusRate* dataBonus = nullptr;

    void Init(const DataBonusRate& bonus, std::function<void(bool)> callback);

    void StartLayer() override;
    void ShowLayer() override;
    void BtOkClickListener();
    void BtCloseClickListener();
};

}  // namespace zavrik
