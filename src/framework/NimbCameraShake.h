#pragma once
// Shakes its object (the camera) around where it stood: full strength for the first three
// quarters of the shake, then fading out linearly. Runs in real time, so it shakes a paused game.

#include "engine/GameObject.h"

namespace zavrik {

class NimbCameraShake : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbCameraShake)

    // Authored.
    float shakeDuration = 0.3f;  // seconds
    float magnitude = 0.2f;      // world units
    bool isAutoPlay = false;     // shake once with the authored values when first run
    bool isLoop = false;         // start again with the same values at the end of each shake
    // The two world directions the offset follows. Our camera looks straight down the y axis, so
    // "up the screen" is world z.
    Vec3 axisHorizontal{1, 0, 0};
    Vec3 axisVertical{0, 0, 1};

    // Run-time.
    bool isRunning = false;
    float curDuration = 0;
    float curMagnitude = 0;

    // Starts a shake unless one is running (then the request is ignored).
    void ShakeCamera(float magnitude, float duration);
    void ShakeCamera() { ShakeCamera(magnitude, shakeDuration); }
    // Ends a running shake at once, back at its starting point (no loop).
    void StopShake();

    // Strength of the shake `elapsed` seconds into a shake of `duration` seconds (1 .. 0).
    static float Damping(float elapsed, float duration);

  protected:
    void Start() override;
    void Update() override;
    // A shake cut short by deactivation puts the camera back where it was.
    void OnDisable() override;

  private:
    void Begin();

    Vec3 origin_{};
    float elapsed_ = 0;
};

}  // namespace zavrik
