#pragma once
// Haptics for machines without a vibration device: unsupported, and pulses are only counted.

#include "engine/Audio.h"

namespace zavrik {

class NullHaptics : public IHaptics {
  public:
    bool IsSupported() const override { return false; }
    void Pulse(float, float, float) override { ++pulses_; }
    // Pulse calls so far (tests).
    int PulseCount() const { return pulses_; }

  private:
    int pulses_ = 0;
};

}  // namespace zavrik
