/*
 * Spins the wheel to a chosen segment. StartSpin turns the segment into an absolute end angle and
 * a duration, and the SpinTheWheel coroutine moves the object there frame by frame. EaseCurve
 * shapes the motion when curves are authored; otherwise it is linear.
 */
#include "screens/SpinWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace zavrik {

float EaseCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().t) return keys.front().value;
    if (t >= keys.back().t) return keys.back().value;
    // Finds the first key after t. The two returns above ensure it is neither the first key nor
    // the end, so `next - 1` is valid; the keys must be sorted by t.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.t; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    float span = b.t - a.t;
    if (span <= 0) return b.value;
    float u = (t - a.t) / span, u2 = u * u, u3 = u2 * u;
    // Slopes are per unit of t while u runs 0 to 1 inside the piece, hence the factor `span`. With
    // keys (0, 0, 0) and (1, 1, 0), t = 0.25 gives 0.15625.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.slope +
           (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * b.slope;
}

float SpinWheel::Angle() const {
    return gameObject()->transform().localEulerAngles().z;
}

void SpinWheel::SetAngle(float degrees) {
    Vec3 e = gameObject()->transform().localEulerAngles();
    e.z = degrees;
    gameObject()->transform().SetLocalEulerAngles(e);
}

void SpinWheel::StartSpin(int32_t item, std::function<void()> callback) {
    onSpinDone = std::move(callback);
    randomTime = world().random().Range(4, 7);
    itemNumber = item;
    spinning = true;
    // Item 2 with 5 turns and 45 degrees per item lasts 2.5 s and ends at -(1800 - 90) = -1710,
    // which is the same position as 90 degrees.
    StartCoroutine(SpinTheWheel(float(randomTime) * kSecondsPerTurn,
                                -(360.0f * float(randomTime) - anglePerItem * float(item))));
}

Routine SpinWheel::SpinTheWheel(float duration, float maxAngle) {
    spinning = true;
    // Started from where the wheel stands (one turn's worth), it eases on to the target and stops
    // exactly there, whatever the earlier spins left.
    const float start = std::fmod(Angle(), 360.0f);
    SetAngle(start);
    const EaseCurve* curve = nullptr;
    if (!animationCurves.empty())
        curve = &animationCurves[size_t(world().random().Range(0, int32_t(animationCurves.size())))];
    float elapsed = 0;
    while (elapsed < duration) {
        float u = elapsed / duration;
        SetAngle(start + (maxAngle - start) * (curve ? curve->Evaluate(u) : u));
        co_await NextFrame();
        elapsed += time().deltaTime;
    }
    // The loop stops short of the target and a curve need not end at 1, so the exact angle is set
    // here.
    SetAngle(maxAngle);
    spinning = false;
    // Runs a copy, because the callback may call StartSpin, which replaces onSpinDone. `spinning`
    // is already false by then.
    if (auto done = onSpinDone) done();
}

}  // namespace zavrik
