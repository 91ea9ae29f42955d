#pragma once
// Deactivates its object `timeHide` seconds (game time) after each enabling, counted from the end
// of the frame in which it was enabled.

#include "engine/GameObject.h"

namespace zavrik {

class NimbAutoHideObject : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoHideObject)

    float timeHide = 1.0f;

  protected:
    void OnEnable() override;
};

}  // namespace zavrik
