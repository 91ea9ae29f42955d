#include "sfxgen/Envelope.h"

#include <algorithm>
#include <cmath>

namespace zavrik::sfx {
namespace {

constexpr double kMinAttack = 0.0003;  // even "instant" notes ramp over a dozen samples: no click
constexpr double kTaper = 0.002;       // final linear taper so every note ends on exact zero
constexpr double kSixtyDb = 6.9078;    // ln(1000)

}  // namespace

Envelope::Envelope(const EnvelopeShape& shape, double gate) : shape_(shape) {
    shape_.attack = std::max(shape_.attack, kMinAttack);
    shape_.decay = std::max(shape_.decay, 0.0);
    shape_.sustain = std::clamp(shape_.sustain, 0.0, 1.0);
    shape_.release = std::max(shape_.release, kTaper);
    gate = std::max(gate, 0.0);
    // A percussive note (no sustain) always plays out its decay, however short the gate.
    releaseAt_ = shape_.sustain <= 0.0 ? shape_.attack + shape_.decay : gate;
    releaseAt_ = std::max(releaseAt_, shape_.attack * 0.5);
    end_ = releaseAt_ + shape_.release;
}

double Envelope::Held(double t) const {
    if (t < shape_.attack) return t / shape_.attack;
    if (shape_.decay <= 0.0) return shape_.sustain;
    const double fall = std::exp(-kSixtyDb * (t - shape_.attack) / shape_.decay);
    return shape_.sustain + (1.0 - shape_.sustain) * fall;
}

double Envelope::At(double t) const {
    if (t < 0.0 || t >= end_) return 0.0;
    double level =
        t < releaseAt_ ? Held(t) : Held(releaseAt_) * std::exp(-kSixtyDb * (t - releaseAt_) / shape_.release);
    const double left = end_ - t;
    if (left < kTaper) level *= left / kTaper;
    return level;
}

}  // namespace zavrik::sfx
