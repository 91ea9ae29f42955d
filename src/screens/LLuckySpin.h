#pragma once
// The lucky spin shown as a run is prepared: a wheel of start levels above the stage's own. Declined,
// the run starts at the stage's level; spun, the wheel stops on a segment and the level-start offer
// opens with that segment's level. While the wheel turns every button is ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "screens/RunPopup.h"
#include "screens/SpinItem.h"
#include "screens/SpinWheel.h"

namespace zavrik {

class LLuckySpin : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LLuckySpin)
    LLuckySpin() { pausesRun_ = false; }

    static constexpr float kOfferDelay = 1;  // s of game time between the stop and the offer

    GameObject* goBtSpin = nullptr;
    GameObject* goBtSpinDisable = nullptr;
    GameObject* goNothank = nullptr;
    SpinWheel* spinWheel = nullptr;
    std::vector<int32_t> prizes;    // the level of each segment, written on every showing
    std::vector<float> prizeRates;  // authored weight of each segment, percent
    std::vector<SpinItem*> spinItems;
    int32_t spinIndex = 0;

    // The segment won by a player with `totalKill` lifetime kills: below `frenzyUnlock` kills the
    // best segments (the last for a beginner of ten kills or fewer, else the last or the one before),
    // from it on a draw in [0, 100] over the weights (segment 1 when the draw passes them all).
    static int32_t ChooseSegment(double totalKill, int32_t frenzyUnlock, const std::vector<float>& rates,
                                 Random& random);

    void StartSpin();

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void BtCloseClickListener();
    void BtSpinClickListener();

  private:
    void OnSpinDone();
    Routine OfferWonLevel();
    bool won_ = false;
};

// Makes "LLuckySpin" a layer class reading its authored weights and the wheel's curves.
void RegisterLuckySpin();

}  // namespace zavrik
