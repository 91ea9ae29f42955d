#pragma once
// Does something a while after its object is enabled: presses a button, raises an event and hides
// itself, optionally showing the time left in a countdown.

#include "engine/GameObject.h"
#include "framework/NimbCountDownLite.h"
#include "ui/Button.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbAutoAction : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoAction)

    float countdown = 0;  // seconds (game time); 0 or less does nothing
    bool autoHide = false;
    Ref<NimbCountDownLite> nimbCountDown;  // optional
    Ref<Button> btAction;                  // optional: its click handlers run
    UiEvent<> actionCallback;

    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    void Act();
};

}  // namespace zavrik
