#pragma once
// Tilts its object about the x axis only, to face the camera's height and depth (never turning
// sideways): it looks at (own x, camera y, camera z).

#include <cmath>

#include "engine/World.h"

namespace zavrik {

class UILockAtOnlyZ : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILockAtOnlyZ)

    // The x angle (degrees) that points an object at `from` toward (from.x, eye.y, eye.z).
    static float PitchToward(Vec3 from, Vec3 eye) {
        float dy = eye.y - from.y, dz = eye.z - from.z;
        if (dy == 0 && dz == 0) return 0;
        return -std::atan2(dy, dz) * 57.2957795f;
    }

  protected:
    void Update() override {
        Transform& t = gameObject()->transform();
        Vec3 e = t.localEulerAngles();
        e.x = PitchToward(t.position(), world().camera().position);
        e.y = e.z = 0;
        t.SetLocalEulerAngles(e);
    }
};

}  // namespace zavrik
