#pragma once
// Shows its object for a while and then hides it: an optional fade-in of its group, `time` seconds
// on screen (game time, from the end of the frame it was shown in), a fade-out, then deactivation.

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "ui/Canvas.h"

namespace zavrik {

class NimbAutoHide : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoHide)

    float time = 2;                // seconds shown
    Ref<CanvasGroup> canvasGroup;  // optional; without one the object just disappears
    float timeShow = 0;            // fade-in seconds
    float timeHide = 0;            // fade-out seconds
    bool isNeedActive = false;     // wait for StartHide() instead of starting when enabled

    void StartHide();

    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override {
        if (!isNeedActive) StartHide();
    }
    void OnDisable() override { CancelFades(); }

  private:
    Routine Hiding();
    void CancelFades();

    uint64_t routine_ = 0;
    TweenRef fade_;
};

}  // namespace zavrik
