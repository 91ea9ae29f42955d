#include "sfxgen/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavrik::sfx {
namespace {

// Polynomial correction that rounds off a unit step at phase 0 (t in cycles, dt = cycles per sample);
// subtracting it from a naive edge removes most of the aliasing a hard edge would cause.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

constexpr double kLeak = 0.0005;

}  // namespace

double Oscillator::BandLimitedSquare(double duty, double dt) const {
    double out = phase_ < duty ? 1.0 : -1.0;
    out += PolyBlep(phase_, dt);
    double falling = phase_ + 1.0 - duty;
    falling -= std::floor(falling);
    return out - PolyBlep(falling, dt);
}

Oscillator::Oscillator(Wave wave, double duty, uint32_t seed, double phase)
    : wave_(wave),
      duty_(std::clamp(duty, 0.05, 0.95)),
      phase_(phase - std::floor(phase)),
      noise_(seed == 0 ? 0x9e3779b9u : seed) {}

double Oscillator::Next(double freq, double sampleRate) {
    const double dt = std::clamp(freq / sampleRate, 0.0, 0.49);
    double out = 0.0;
    switch (wave_) {
        case Wave::Sine:
            out = std::sin(2.0 * std::numbers::pi * phase_);
            break;
        case Wave::Saw:
            out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Wave::Square:
            out = BandLimitedSquare(duty_, dt) - (2.0 * duty_ - 1.0);  // a narrow pulse would sit off centre
            break;
        case Wave::Triangle:
            // The running sum of a band-limited square is a band-limited triangle (corners rounded the
            // same way the square's edges are). The slight leak pulls any drift back to centre.
            // Summing from -1 at the corner would sit half a step low; start where the settled wave is.
            if (!started_) integral_ = -1.0 + 2.0 * dt;
            integral_ = integral_ * (1.0 - kLeak) + 4.0 * dt * BandLimitedSquare(0.5, dt);
            out = integral_;
            break;
        case Wave::Noise:
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
            out = static_cast<double>(noise_) / 2147483648.0 - 1.0;
            break;
    }
    started_ = true;
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
}

}  // namespace zavrik::sfx
