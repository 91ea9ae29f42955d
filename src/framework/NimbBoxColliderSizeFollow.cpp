/*
 * Copies the rectangle's size onto up to two colliders and makes them boxes. Start does this at
 * once and schedules one more pass, after secondDelay or else at the end of the frame, so a size
 * that settles later is still picked up. After that only a call to Change updates them.
 */
#include "framework/NimbBoxColliderSizeFollow.h"

#include "services/Extensions.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbBoxColliderSizeFollow::OnCloned(const CloneMap& map) {
    RemapRef(rectTarget, map);
    RemapRef(boxCollider, map);
    RemapRef(boxCollider2d, map);
}

void NimbBoxColliderSizeFollow::Change() {
    RectTransform* target = rectTarget.Get();
    if (!target) return;
    Vec2 size = target->Size();
    for (Ref<Collider>* r : {&boxCollider, &boxCollider2d})
        if (Collider* c = r->Get()) {
            c->shape = Collider::Shape::Box;
            c->size = size;
            // The contact world builds a shape when the collider is enabled; rebuild it now.
            if (c->isActiveAndEnabled()) {
                // A collider that is not active skips this and just keeps the new size.
                c->SetEnabled(false);
                c->SetEnabled(true);
            }
        }
}

void NimbBoxColliderSizeFollow::Start() {
    if (!autoDetect) return;
    Change();
    if (secondDelay > 0)
        Extensions::StartDelayAction(this, secondDelay, [this] { Change(); });
    else
        Extensions::StartActionEndOfFrame(this, [this] { Change(); });
}

}  // namespace zavrik
