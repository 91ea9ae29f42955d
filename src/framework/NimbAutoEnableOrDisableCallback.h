#pragma once
// Raises an event each time its object is enabled and another each time it is disabled.

#include "engine/GameObject.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbAutoEnableOrDisableCallback : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoEnableOrDisableCallback)

    UiEvent<> onEnableCallback;
    UiEvent<> onDisableCallback;

  protected:
    void OnEnable() override { onEnableCallback.Invoke(); }
    void OnDisable() override { onDisableCallback.Invoke(); }
};

}  // namespace zavrik
