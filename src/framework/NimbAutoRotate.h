#pragma once
// Spins its object at a steady angular speed in real time.

#include "engine/GameObject.h"

namespace zavrik {

class NimbAutoRotate : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoRotate)

    Vec3 velocity{0, 0, 90};  // degrees per second, per axis
    bool isRotate = true;
    // Turn the local angles, or the world angles (the same as long as the parents do not turn).
    bool isLocal = true;

    void StartRotate() { isRotate = true; }
    void StopRotate() { isRotate = false; }
    // Back to no rotation.
    void Reload() { gameObject()->transform().SetLocalEulerAngles({0, 0, 0}); }

  protected:
    void Update() override;
};

}  // namespace zavrik
