#include "framework/NimbAutoRotate.h"

#include "engine/Time.h"

namespace zavrik {

void NimbAutoRotate::Update() {
    if (!isRotate) return;
    // Our transforms keep Euler angles per object; a world-angle step on a child of an unrotated
    // parent is the same step on its local angles.
    Transform& t = gameObject()->transform();
    t.SetLocalEulerAngles(t.localEulerAngles() + velocity * time().unscaledDeltaTime);
}

}  // namespace zavrik
