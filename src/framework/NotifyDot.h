#pragma once
// A notification dot that pulses between its normal size and 1.3 times it, by real time since
// start-up (the same beat on every dot, paused game or not).

#include "engine/GameObject.h"

namespace zavrik {

class NotifyDot : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NotifyDot)

    static constexpr float SCALE_SPEED = 1.5f;
    static constexpr float MAX_SCALE = 1.3f;
    static constexpr float MIN_SCALE = 1.0f;

    // The uniform scale at `t` real seconds since start-up.
    static float ScaleAt(double t);

  protected:
    void Update() override;
};

}  // namespace zavrik
