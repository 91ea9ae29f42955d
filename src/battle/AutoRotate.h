#pragma once
// Spins its object about one axis at a steady speed. Objects of the field hang under unrotated
// parents, so turning the local angle turns the world angle.

#include <cstdint>

#include "engine/World.h"

namespace zavrik {

enum class RotateAxis : int32_t { X = 0, Y = 1, Z = 2 };

class AutoRotate : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AutoRotate)
    RotateAxis axis = RotateAxis::Z;
    float speed = 100;  // degrees per second
    bool isClockwise = false;
    float angle = 0;

  protected:
    void Update() override {
        float step = speed * time().deltaTime * (isClockwise ? -1.0f : 1.0f);
        angle += step;
        Transform& t = gameObject()->transform();
        Vec3 e = t.localEulerAngles();
        if (axis == RotateAxis::X) e.x += step;
        if (axis == RotateAxis::Y) e.y += step;
        if (axis == RotateAxis::Z) e.z += step;
        t.SetLocalEulerAngles(e);
    }
};

}  // namespace zavrik
