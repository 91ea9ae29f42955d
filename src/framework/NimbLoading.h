#pragma once
// The full-screen loading overlay. With auto-hide it hides itself after 15 s (real time) and runs the
// stored callback.

#include <functional>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace zavrik {

class NimbLoading : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbLoading)
    static constexpr float kAutoHideSeconds = 15;

    std::function<void()> actionCallback;

    void ShowLoading(bool autoHide, std::function<void()> actionAutoHide);
    // Stops the auto-hide timer and deactivates the overlay.
    void HideLoading();

  private:
    Routine AutoHide();
};

}  // namespace zavrik
