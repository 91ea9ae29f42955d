#pragma once
// Deactivates its object `timeHide` seconds after it is enabled.

#include "engine/World.h"

namespace zavrik {

class AutoHide : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AutoHide)
    float timeHide = 1;
    float time_ = 0;

  protected:
    void OnEnable() override { time_ = timeHide; }
    void Update() override {
        if (time_ > 0) time_ -= time().deltaTime;
        if (time_ <= 0) gameObject()->SetActive(false);
    }
};

}  // namespace zavrik
