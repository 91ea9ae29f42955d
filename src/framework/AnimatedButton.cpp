/*
 * Pointer events only set two flags and Update does the moving, stepping the scale until it lands
 * on the size taken in Awake or on 0.9 of it.
 */
#include "framework/AnimatedButton.h"

#include <algorithm>

#include "engine/Time.h"

namespace zavrik {

void AnimatedButton::Awake() {
    originalScale = gameObject()->transform().localScale().x;
}

void AnimatedButton::OnEnable() {
    isDecrease = isNormalize = false;
    SetScale(originalScale);
}

void AnimatedButton::OnPointerDown(PointerEventData&) {
    SetScale(originalScale);
    isDecrease = true;
    isNormalize = false;
}

void AnimatedButton::OnPointerUp(PointerEventData&) {
    isDecrease = false;
    isNormalize = true;
}

void AnimatedButton::Update() {
    if (!isDecrease && !isNormalize) return;
    const float target = isDecrease ? kPressedScale * originalScale : originalScale;
    const float current = gameObject()->transform().localScale().x;
    const float step = kSpeed * time().unscaledDeltaTime;
    // Clamping stops overshoot: from 1 with a 0.02 s frame the step is 0.2, so the scale lands on
    // 0.9.
    const float next = current < target ? std::min(current + step, target) : std::max(current - step, target);
    SetScale(next);
}

void AnimatedButton::SetScale(float s) {
    gameObject()->transform().SetLocalScale({s, s, s});
}

}  // namespace zavrik
