#pragma once
// Vibration patterns through the platform's haptics: one pulse, or a series of pulses with a pause
// between them for a given time. The player's vibration switch ("HAPTIC_ON") holds here too: while it
// is off nothing vibrates. One per world, kept across scene loads.

#include <cstdint>

#include "engine/GameObject.h"

namespace zavrik {

class NimbVibrationManager : public Behaviour {
  public:
    static constexpr const char* kSwitchKey = "HAPTIC_ON";
    static constexpr float kAmplitude = 0.5f;
    static constexpr float kPulseSeconds = 0.05f;

    // The manager of the current world, or null.
    static NimbVibrationManager* Instance();

    float duration = 0;
    float delay = 0;
    float countdown = 0;

    // One vibration.
    void VibrateOne();
    // Waits `delayFirst` s, then vibrates every `delayTurn` s until `duration` s are used up; replaces a
    // running pattern. A pause of 0 or less gives one vibration (a pattern without pauses never ends).
    void StartVibrate(float duration, float delayFirst, float delayTurn);
    void StopVibrate();
    bool IsVibrating() const { return ieVibration_ != 0; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Routine Pattern(float delayFirst);
    uint64_t ieVibration_ = 0;
    bool duplicate_ = false;
};

}  // namespace zavrik
