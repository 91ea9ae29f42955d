/*
 * Keeps a pressed flag and tints the target graphic to match the widget's state. State changes
 * call ApplyTint, and LateUpdate repeats it to follow the groups above.
 */
#include "ui/Selectable.h"

#include "ui/Canvas.h"

namespace zavrik {

void Selectable::Awake() {
    EnsureRect(gameObject());
    if (!targetGraphic) targetGraphic = Ref<Graphic>(gameObject()->GetComponent<Graphic>());
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Otherwise a widget disabled while held would look pressed when enabled again.
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared even when the widget is no longer interactable, so a press cannot stick.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    // Set directly, because ApplyTint picks disabledColor for a widget that is not active and
    // enabled.
    if (Graphic* g = targetGraphic.Get()) g->SetTint(normalColor);
}

// Groups above may change at any time; keep the tint in step once per frame.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else
        g->SetTint(pressed_ ? pressedColor : normalColor);
}

void Selectable::OnCloned(const CloneMap& map) {
    RemapRef(targetGraphic, map);
}

}  // namespace zavrik
