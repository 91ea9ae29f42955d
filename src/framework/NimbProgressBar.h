#pragma once
// A fill bar with a percent label, and a fake progress run that fills it to 100 % over time.

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class NimbProgressBar : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbProgressBar)

    Ref<Image> imgProgress;  // a filled image
    Ref<Text> txtProgress;
    float currentPercent = 0;

    // Shows `percent` (0..100): fill percent / 100, label "40%".
    void SetProgress(float percent);
    // Fills from the current percent (at most 99) to 100 % at the pace of `second` seconds for the
    // whole bar (game time). Replaces an earlier fake run.
    void RunFakeProgress(float second);
    void StopFakeProgress() { fake_.Cancel(); }
    bool IsRunningFake() const { return fake_.IsActive(); }

    void OnCloned(const CloneMap& map) override;

  private:
    TweenRef fake_;
};

}  // namespace zavrik
