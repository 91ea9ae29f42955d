/*
 * Feeds pointer events to gesture_, which decides when a press has become a swipe or a click, and
 * reports each result through the callback.
 */
#include "framework/NimbHandAction.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "ui/UiSpace.h"

namespace zavrik {

// Runs before each event, so a setting changed during a press applies from the next event on.
void NimbHandAction::Sync() {
    gesture_.maxRange = maxRange;
    gesture_.maxTimeClick = maxTimeClick;
    gesture_.allowNextBack = allowNextBack;
    gesture_.allowUpDown = allowUpDown;
}

Vec2 NimbHandAction::ToLocal(Vec2 screenTopLeft) const {
    Vec3 w = ScreenToUiWorld(world(), screenTopLeft);
    Vec3 l = gameObject()->transform().InverseTransformPoint(w);
    return {l.x, l.y};
}

void NimbHandAction::Report(HandAction a) {
    // Stored before the call, so listeners reading handAction see the new gesture.
    handAction = a;
    OnHandActionCallback.Invoke(a);
}

void NimbHandAction::OnPointerDown(PointerEventData& e) {
    Sync();
    gesture_.Down(ToLocal(e.position), time().realtimeSinceStartup);
}

void NimbHandAction::OnDrag(PointerEventData& e) {
    Sync();
    if (auto a = gesture_.Drag(ToLocal(e.position))) Report(*a);
}

void NimbHandAction::OnPointerUp(PointerEventData&) {
    Sync();
    if (auto a = gesture_.Up(time().realtimeSinceStartup)) Report(*a);
}

}  // namespace zavrik
