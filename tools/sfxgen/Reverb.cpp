/*
 * Turns a mono stream, one sample at a time, into the wet left and right signals of a room. The
 * input is scaled down and fed to parallel combs, whose sum passes through all-passes in series,
 * once per side. The delay buffers keep state between calls, so samples must arrive in order and a
 * fresh sound needs a new Reverb.
 */
#include "sfxgen/Reverb.h"

#include <algorithm>
#include <cmath>

namespace zavrik::sfx {
namespace {

// Mutually prime delay lengths (samples at 44.1 kHz) that keep the echoes from lining up.
constexpr int kCombTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kPassTunings[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kWetScale = 3.0f;

// At 48000 Hz a tuning of 1116 becomes 1215 samples. The floor of 1 keeps a buffer from being
// empty, since Process reads it before checking the wrap.
size_t Scaled(int tuning, double sampleRate) {
    return std::max<size_t>(1, static_cast<size_t>(std::lround(tuning * sampleRate / 44100.0)));
}

}  // namespace

float Reverb::Comb::Process(float in, float feedback, float damp) {
    const float out = buffer[at];
    // Low-passing the fed-back signal makes highs fade faster with every trip round the buffer.
    store = out * (1.0f - damp) + store * damp;
    buffer[at] = in + store * feedback;
    if (++at == buffer.size()) at = 0;
    return out;
}

float Reverb::AllPass::Process(float in) {
    const float delayed = buffer[at];
    const float out = delayed - in;
    buffer[at] = in + delayed * 0.5f;
    if (++at == buffer.size()) at = 0;
    return out;
}

Reverb::Reverb(double sampleRate, double room, double damping, double width) {
    for (int t : kCombTunings) {
        combsL_.push_back(Comb{std::vector<float>(Scaled(t, sampleRate), 0.0f)});
        combsR_.push_back(Comb{std::vector<float>(Scaled(t + kStereoSpread, sampleRate), 0.0f)});
    }
    for (int t : kPassTunings) {
        passesL_.push_back(AllPass{std::vector<float>(Scaled(t, sampleRate), 0.0f)});
        passesR_.push_back(AllPass{std::vector<float>(Scaled(t + kStereoSpread, sampleRate), 0.0f)});
    }
    // Room 0 to 1 maps to feedback 0.7 to 0.98; staying below 1 makes the tail decay.
    feedback_ = static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0));
    damp_ = static_cast<float>(0.4 * std::clamp(damping, 0.0, 1.0));
    width = std::clamp(width, 0.0, 1.0);
    // Width 1 gives weights 3 and 0, fully separate sides; width 0 gives 1.5 and 1.5, the same
    // signal on both.
    wet1_ = static_cast<float>(kWetScale * (width / 2.0 + 0.5));
    wet2_ = static_cast<float>(kWetScale * ((1.0 - width) / 2.0));
}

void Reverb::Process(double in, double& left, double& right) {
    const float x = static_cast<float>(in) * kInputGain;
    float l = 0.0f, r = 0.0f;
    for (size_t i = 0; i < combsL_.size(); ++i) {
        l += combsL_[i].Process(x, feedback_, damp_);
        r += combsR_[i].Process(x, feedback_, damp_);
    }
    for (size_t i = 0; i < passesL_.size(); ++i) {
        l = passesL_[i].Process(l);
        r = passesR_[i].Process(r);
    }
    left = l * wet1_ + r * wet2_;
    right = r * wet1_ + l * wet2_;
}

}  // namespace zavrik::sfx
