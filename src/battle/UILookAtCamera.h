#pragma once
// Keeps a world-space label facing the game camera whatever its parent's turn: its local angles are
// the camera's angles less the parent's. The game camera looks straight down the y axis.

#include "engine/World.h"

namespace zavrik {

// The game camera's rotation angles (degrees): pitched down onto the ground.
inline constexpr Vec3 kCameraEuler{90, 0, 0};

class UILookAtCamera : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILookAtCamera)

  protected:
    void Update() override {
        Transform& t = gameObject()->transform();
        Transform* parent = t.parent() ? &t.parent()->transform() : nullptr;
        Vec3 p = parent ? parent->localEulerAngles() : Vec3{};
        t.SetLocalEulerAngles(kCameraEuler - p);
    }
};

}  // namespace zavrik
