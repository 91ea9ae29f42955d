#pragma once
// An instrument is a stack of layers; each layer is one oscillator (or FM pair) shaped by its own
// pitch glide, vibrato, tremolo, filters and envelope. Rendering a note mixes the layers.

#include <cstdint>
#include <string>
#include <vector>

#include "sfxgen/Biquad.h"
#include "sfxgen/Envelope.h"
#include "sfxgen/Oscillator.h"

namespace zavrik::sfx {

struct FilterSpec {
    FilterType type = FilterType::LowPass;
    double cutoff = 1000;  // Hz at note start
    double cutoffEnd = 0;  // Hz reached after `time` (0: fixed cutoff)
    double time = 0;       // s of the cutoff glide (exponential in Hz)
    double q = 0.707;
};

struct LayerSpec {
    Wave wave = Wave::Sine;
    bool fm = false;  // sine carrier phase-modulated by a sine at fmRatio x the pitch
    double fmRatio = 2.0;
    double fmIndex = 0.0;     // modulation depth (radians / 2 pi) at note start
    double fmIndexEnd = 0.0;  // depth after fmTime
    double fmTime = 0.0;
    double duty = 0.5;      // squares only
    double fixedFreq = 0;   // Hz; 0 follows the note's pitch
    double semis = 0;       // transposition against the note (or fixedFreq)
    int unison = 1;         // detuned copies
    double detune = 0;      // total spread of the copies, in cents
    double sweepSemis = 0;  // pitch glide from the start pitch, reached after sweepTime
    double sweepTime = 0;
    bool sweepFast = false;  // glide moves most at the start (a drop or a zap) instead of evenly
    double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;  // Hz, semitones, s
    double tremoloRate = 0, tremoloDepth = 0;                    // Hz, 0..1
    EnvelopeShape env;
    std::vector<FilterSpec> filters;  // in series
    double gain = 1.0;
    double delay = 0.0;  // s after note start
};

struct Instrument {
    std::string name;
    std::vector<LayerSpec> layers;
};

// Mono render of one note at freq Hz held for gate seconds, scaled by velocity. The buffer ends when
// every layer has faded to silence. Same inputs, same samples (noise comes from seed).
std::vector<float> RenderNote(const Instrument& instrument, double freq, double gate, double velocity,
                              int sampleRate, uint32_t seed);

}  // namespace zavrik::sfx
