#pragma once
// Band-limited oscillators and deterministic noise.

#include <cstdint>

namespace zavrik::sfx {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

class Oscillator {
  public:
    // duty: fraction of a square's period spent high (0.05..0.95). phase: start phase in cycles.
    Oscillator(Wave wave, double duty, uint32_t seed, double phase = 0.0);

    // The current sample (about -1..1, no DC), then advances by one sample at freq Hz.
    double Next(double freq, double sampleRate);

  private:
    double BandLimitedSquare(double duty, double dt) const;

    Wave wave_;
    double duty_;
    double phase_;
    uint32_t noise_;
    double integral_ = -1.0;  // triangle: starts at its low corner, where the square steps up
    bool started_ = false;
};

}  // namespace zavrik::sfx
