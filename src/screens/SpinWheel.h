#pragma once
// The lucky wheel: turns its object about z to a segment in a few full turns, on game time, along
// one of its authored easing curves, and reports when it has stopped. Segment k sits anglePerItem x k
// degrees clockwise from the pointer, so a rotation of anglePerItem x k brings it under the pointer.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace zavrik {

// An easing curve given by keys (t, value, slope) joined by cubic Hermite pieces; t runs 0..1.
struct EaseCurve {
    struct Key {
        float t = 0, value = 0, slope = 0;
    };
    std::vector<Key> keys;
    // The value at t (clamped to the first and last key); t itself for a curve without keys.
    float Evaluate(float t) const;
};

class SpinWheel : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(SpinWheel)

    static constexpr float kSecondsPerTurn = 0.5f;

    std::vector<EaseCurve> animationCurves;
    float anglePerItem = 45;
    bool spinning = false;
    int32_t randomTime = 0;  // full turns of the current spin
    int32_t itemNumber = 0;  // segment of the current spin
    std::function<void()> onSpinDone;

    // Spins to segment `item` in 4, 5 or 6 full turns (half a second each), then runs `callback`.
    void StartSpin(int32_t item, std::function<void()> callback);
    // Turns from the current angle to `maxAngle` (absolute, degrees) over `duration` seconds of game time.
    Routine SpinTheWheel(float duration, float maxAngle);

    float Angle() const;
    void SetAngle(float degrees);
};

}  // namespace zavrik
