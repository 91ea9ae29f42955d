#pragma once
// A haptics device that keeps every pulse it is asked to play.

#include <vector>

#include "engine/Audio.h"

namespace zavrik {

class RecordingHaptics : public IHaptics {
  public:
    struct Pulse {
        float amplitude, frequency, duration;
    };
    bool supported = true;
    std::vector<Pulse> pulses;
    bool IsSupported() const override { return supported; }
    void Pulse(float a, float f, float d) override { pulses.push_back({a, f, d}); }
};

}  // namespace zavrik
