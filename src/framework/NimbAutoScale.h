#pragma once
// Scales its object from its authored scale to a target after a delay, each time it is enabled,
// in real time, optionally looping.

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace zavrik {

class NimbAutoScale : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoScale)

    float time = 1.0f;   // seconds
    float delay = 0.0f;  // seconds before the tween starts
    LoopType loopType = LoopType::Once;
    Ease easeType = Ease::Linear;
    Vec3 vTarget{1, 1, 1};
    Vec3 vDefault{1, 1, 1};  // taken from the local scale when created

  protected:
    void Awake() override { vDefault = gameObject()->transform().localScale(); }
    void OnEnable() override;
    void OnDisable() override { tween_.Cancel(); }

  private:
    TweenRef tween_;
};

}  // namespace zavrik
