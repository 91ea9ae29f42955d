/*
 * Puts the object at a random offset from a saved origin each frame until the duration has passed,
 * then returns it exactly there. ShakeCamera sets strength and duration, Begin saves the origin
 * and Update does the moving. StopShake restores the same origin early.
 */
#include "framework/NimbCameraShake.h"

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace zavrik {

float NimbCameraShake::Damping(float elapsed, float duration) {
    if (duration <= 0) return 0;
    // For a 0.4 s shake the strength is 1 up to 0.3 s, 0.5 at 0.35 s and 0 at the end.
    return 1.0f - Clamp(4.0f * elapsed / duration - 3.0f, 0.0f, 1.0f);
}

void NimbCameraShake::Start() {
    if (isAutoPlay) ShakeCamera();
}

void NimbCameraShake::ShakeCamera(float m, float duration) {
    // Starting again mid-shake would save a displaced position as the origin.
    if (isRunning) return;
    curMagnitude = m;
    curDuration = duration;
    Begin();
}

void NimbCameraShake::Begin() {
    isRunning = true;
    origin_ = gameObject()->transform().position();
    elapsed_ = 0;
}

void NimbCameraShake::StopShake() {
    if (!isRunning) return;
    gameObject()->transform().SetPosition(origin_);
    isRunning = false;
    curDuration = 0;
}

void NimbCameraShake::Update() {
    if (!isRunning) return;
    elapsed_ += time().unscaledDeltaTime;
    Transform& t = gameObject()->transform();
    if (elapsed_ >= curDuration) {
        t.SetPosition(origin_);
        isRunning = false;
        // A loop takes its first step on the next frame, so even a zero-length loop never spins here.
        if (isLoop)
            Begin();
        else
            curDuration = 0;
        return;
    }
    float d = Damping(elapsed_, curDuration);
    Random& r = world().random();
    float dx = (2 * r.Value() - 1) * curMagnitude * d;
    float dy = (2 * r.Value() - 1) * curMagnitude * d;
    // Offsets are added to the origin, not to the last position, so they do not pile up.
    t.SetPosition(origin_ + axisHorizontal * dx + axisVertical * dy);
}

void NimbCameraShake::OnDisable() {
    StopShake();
}

}  // namespace zavrik
