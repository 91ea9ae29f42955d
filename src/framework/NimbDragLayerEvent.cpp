/*
 * Turns the trigger's press and drag events into movement of this object. A press records the gap
 * between the object and the pointer; each drag adds that gap to the pointer's position, then
 * clamps the local position to limits measured on the first enable. While isStop is set drags are
 * ignored, but a press still brings the layer to the front.
 */
#include "framework/NimbDragLayerEvent.h"

#include "framework/NimbLayerController.h"
#include "ui/Selectable.h"
#include "ui/UiSpace.h"

namespace zavrik {

void NimbDragLayerEvent::OnEnable() {
    // Later enables return here, so the listeners are not added twice and the limits keep their
    // first values. A copy starts with registered_ false and adds its own.
    if (registered_) return;
    registered_ = true;
    if (EventTrigger* t = trigger.Get()) {
        Ref<NimbDragLayerEvent> self(this);
        t->AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
            if (self) self->OnDrag(e);
        });
        t->AddListener(EventTriggerType::InitializePotentialDrag, [self](PointerEventData& e) {
            if (self) self->OnInitializePotentialDrag(e);
        });
    }
    if (RectTransform* r = rectScreen.Get()) {
        Vec2 s = r->Size();
        // The limits are centred on zero: a screen 800 wide with paddingLR {10, 20} gives x from
        // -390 to 380.
        minPos = {paddingLR.x - s.x / 2, paddingTB.x - s.y / 2};
        maxPos = {s.x / 2 - paddingLR.y, s.y / 2 - paddingTB.y};
    }
}

void NimbDragLayerEvent::OnInitializePotentialDrag(PointerEventData& e) {
    if (allowLocalSort) gameObject()->SetAsLastSibling();
    if (allowGlobalSort)
        if (NimbLayerController* c = NimbLayerController::Instance()) c->FocusMiniGame(this);
    Vec3 mouse = ScreenToUiWorld(world(), e.position);
    Vec3 pos = gameObject()->transform().position();
    offset = {pos.x - mouse.x, pos.y - mouse.y, 0};
}

void NimbDragLayerEvent::OnDrag(PointerEventData& e) {
    if (isStop) return;
    Transform& t = gameObject()->transform();
    Vec3 mouse = ScreenToUiWorld(world(), e.position);
    Vec3 cur = t.position();
    t.SetPosition({mouse.x + offset.x, mouse.y + offset.y, cur.z + offset.z});
    Vec3 lp = t.localPosition();
    t.SetLocalPosition({Clamp(lp.x, minPos.x, maxPos.x), Clamp(lp.y, minPos.y, maxPos.y), 0});
}

void NimbDragLayerEvent::OnCloned(const CloneMap& map) {
    RemapRef(trigger, map);
    RemapRef(rectScreen, map);
    RemapRef(canvasGroup, map);
}

}  // namespace zavrik
