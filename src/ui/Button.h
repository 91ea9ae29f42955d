#pragma once
// A pressable button: `onClick` runs when the pointer is pressed and released on it (and no drag
// started), while it is interactable.

#include "ui/PointerEvents.h"
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace zavrik {

class Button : public Selectable, public IPointerClickHandler {
  public:
    ZAVRIK_CLONEABLE(Button)
    Button() = default;
    Button(const Button& o) : Selectable(o), IPointerClickHandler() {}

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Runs the click as if pressed (when interactable); for code paths, not for tests of input.
    void Press();
};

}  // namespace zavrik
