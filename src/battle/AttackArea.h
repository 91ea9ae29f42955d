#pragma once
// A hazard on the field (a meteor's impact): it kills the player's dinosaur unless invulnerable and
// destroys any enemy it touches, which then leaves its experience on the ground.

#include "engine/Physics.h"

namespace zavrik {

class AttackArea : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AttackArea)
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace zavrik
