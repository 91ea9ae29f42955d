#pragma once
// Base of the popups the run opens: each answers its decision exactly once. Opened by the run
// controller for a prompt, the answer goes back through the controller (which closes the popup and
// carries the decision out); opened by another screen with Init, the popup closes and runs its
// callback.

#include <functional>

#include "battle/RunScreens.h"
#include "framework/NimbLayer.h"

namespace zavrik {

class RunPopup : public NimbLayer {
  public:
    std::function<void(bool)> onCallback;

    void BeforeHideLayer() override;

  protected:
    // The controller's open prompt shown in this layer (null when another screen opened it). Taken
    // over: the popup answers it.
    const RunPrompt* TakePrompt();
    // Closes and answers once; later calls do nothing until the next opening.
    void Finish(bool yes);
    // Closes and hands the open prompt on to the screen this one opens next, which carries the
    // decision out itself (nothing is answered here).
    void HandOver();
    bool Answered() const { return !fromPrompt_ && !onCallback; }
    // Popups that stop the run while they are open.
    bool pausesRun_ = true;

  private:
    bool fromPrompt_ = false;
};

}  // namespace zavrik
