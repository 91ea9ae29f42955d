/*
 * Runs two equally long ring buffers on one shared index, so the buffer length is the delay.
 * Process low-passes what it reads from each side and feeds it back into the other.
 */
#include "sfxgen/Echo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavrik::sfx {

Echo::Echo(double sampleRate, double delaySeconds, double feedback, double tone)
    : feedback_(std::clamp(feedback, 0.0, 0.95)) {
    // One slot is the minimum; 0.25 s at 44100 Hz gives 11025.
    const auto length = std::max<size_t>(1, static_cast<size_t>(std::lround(delaySeconds * sampleRate)));
    left_.assign(length, 0.0f);
    right_.assign(length, 0.0f);
    coef_ = 1.0 - std::exp(-2.0 * std::numbers::pi * std::clamp(tone, 20.0, 0.45 * sampleRate) / sampleRate);
}

void Echo::Process(double in, double& left, double& right) {
    // Read before the slot is overwritten: it holds what was stored one full delay ago.
    const double dl = left_[at_];
    const double dr = right_[at_];
    lowL_ += coef_ * (dl - lowL_);
    lowR_ += coef_ * (dr - lowR_);
    // The input enters on the left; each pass crosses to the other side.
    left_[at_] = static_cast<float>(in + lowR_ * feedback_);
    right_[at_] = static_cast<float>(lowL_ * feedback_);
    if (++at_ == left_.size()) at_ = 0;
    left = dl;
    right = dr;
}

}  // namespace zavrik::sfx
