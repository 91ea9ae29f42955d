/*
 * Derives second-order filter coefficients from type, cutoff and Q, then filters one sample per
 * call. Tune writes only the coefficients and Process only the two state values, so a running
 * signal can be retuned between samples.
 */
#include "sfxgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavrik::sfx {

Biquad::Biquad(FilterType type, double cutoff, double q, double sampleRate)
    : type_(type), sampleRate_(sampleRate) {
    Tune(cutoff, q);
}

void Biquad::Tune(double cutoff, double q) {
    // Keeps w below pi, so sin(w) and alpha stay positive; at 44100 Hz the upper limit is 19845
    // Hz.
    const double f = std::clamp(cutoff, 10.0, 0.45 * sampleRate_);
    q = std::clamp(q, 0.1, 30.0);
    const double w = 2.0 * std::numbers::pi * f / sampleRate_;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
        case FilterType::LowPass:
            b0 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case FilterType::HighPass:
            b0 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case FilterType::BandPass:  // 0 dB at the centre
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 makes the leading feedback coefficient 1, so Process needs no division.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    // Transposed direct form II: good numeric behaviour while the cutoff moves.
    const double y = b0_ * x + z1_;
    // Must run before the z2_ update, because it needs the previous sample's z2_.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

}  // namespace zavrik::sfx
