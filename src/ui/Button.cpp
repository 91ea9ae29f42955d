/*
 * Routes pointer clicks through Press, so both respect the interactable check.
 */
#include "ui/Button.h"

namespace zavrik {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace zavrik
