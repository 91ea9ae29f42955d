#pragma once
// Vibration through SDL's haptic API: the first haptic device, driven with a constant effect of the
// asked amplitude and duration, or with a rumble when the device has no constant effect. Without a
// device IsSupported() is false and Pulse does nothing.

#include "engine/Audio.h"

struct _SDL_Haptic;

namespace zavrik {

class SdlHaptics : public IHaptics {
  public:
    // Starts SDL's haptic subsystem when it is not running and opens the first device, if any.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool IsSupported() const override { return mode_ != Mode::None; }
    // Amplitude 0..1 and duration in seconds; frequency is not used (a constant pulse has none).
    // Out-of-range values are clamped; a pulse of no strength or no length does nothing.
    void Pulse(float amplitude, float frequency, float durationSeconds) override;

  private:
    enum class Mode { None, Constant, Rumble };
    _SDL_Haptic* device_ = nullptr;
    Mode mode_ = Mode::None;
    int effect_ = -1;
    bool ownsSubsystem_ = false;
};

}  // namespace zavrik
