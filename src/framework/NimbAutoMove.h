#pragma once
// Moves its object (local position) from where it was authored to a target, each time it is
// enabled, optionally looping.

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace zavrik {

class NimbAutoMove : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoMove)

    float time = 1.0f;  // seconds (game time)
    LoopType loopType = LoopType::Once;
    Ease easeType = Ease::Linear;
    Vec3 vTarget{};
    Vec3 vDefault{};  // taken from the local position when created

  protected:
    void Awake() override { vDefault = gameObject()->transform().localPosition(); }
    void OnEnable() override;
    void OnDisable() override { tween_.Cancel(); }

  private:
    TweenRef tween_;
};

}  // namespace zavrik
