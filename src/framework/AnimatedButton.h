#pragma once
// Press feedback for a button: shrinks to 90 % of its size while held and grows back when released,
// moving at a fixed speed on real time (it works while the game is paused).

#include "engine/GameObject.h"
#include "ui/PointerEvents.h"

namespace zavrik {

class AnimatedButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    ZAVRIK_CLONEABLE(AnimatedButton)

    static constexpr float kPressedScale = 0.9f;  // of the original size
    static constexpr float kSpeed = 10.0f;        // scale units per second

    bool isDecrease = false;
    bool isNormalize = false;
    float originalScale = 1;  // the x scale the object was created with

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void SetScale(float s);
};

}  // namespace zavrik
