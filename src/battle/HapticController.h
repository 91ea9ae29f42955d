#pragma once
// Short device vibrations for contacts, pickups and button presses, switched by the player's
// "HAPTIC_ON" setting and played through the platform's haptics (nothing plays without one). One per
// world, kept across scene loads.

#include <cstdint>

#include "engine/World.h"

namespace zavrik {

class HapticController : public Behaviour {
  public:
    static constexpr const char* kPrefKey = "HAPTIC_ON";
    static constexpr float kAmplitude = 0.08f;
    static constexpr float kAmplitudeHard = 0.15f;
    static constexpr float kDuration = 0.03f;

    // The controller of `world`, made on first use.
    static HapticController& Of(World& world);
    // The controller of the current world, made on first use; null without a world.
    static HapticController* Instance();

    bool isHapticOn = true;
    float duration = 0;
    float delay = 0;
    float countdown = 0;

    // One short pulse (contacts, pickups, screens).
    void VibrateOne() { Pulse(kAmplitude); }
    // A stronger one (the field-clearing bomb).
    void VibrateOneHard() { Pulse(kAmplitudeHard); }
    // Switches vibration and stores the setting (1 or 0).
    void SetOnOff(bool isOn);
    // A series of short pulses: the first after `delayFirst`, then one every `delayTurn` seconds
    // until `duration` seconds are used up. Replaces a running series; nothing while switched off.
    void StartVibrate(float duration, float delayFirst, float delayTurn);
    void StopVibrate();
    bool IsVibrating() const { return ieVibration_ != 0; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Pulse(float amplitude);
    Routine Vibration(float delayFirst);

    uint64_t ieVibration_ = 0;
    bool duplicate_ = false;
};

}  // namespace zavrik
