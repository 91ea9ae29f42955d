#pragma once
// The revive offer when the player's dinosaur dies: revive for a rewarded advertisement (while
// revives are left) or decline and end the run. The fallen species lies on the panel.

#include <cstdint>
#include <functional>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LGameOver : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LGameOver)

    Text* txtBack = nullptr;
    Text* txtLevel = nullptr;
    Image* imgDino = nullptr;
    GameObject* goReviveLast = nullptr;
    GameObject* goBtRevive = nullptr;
    GameObject* goBtNoThank = nullptr;
    GameObject* goBtReplay = nullptr;
    int32_t level = 0;
    bool showRate = false;

    void Init(int32_t level, int32_t reviveCount, double totalKill, std::function<void(bool)> callback);

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void BtReviveClickListener();
    void BtCloseClickListener();
};

}  // namespace zavrik
