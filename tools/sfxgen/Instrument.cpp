/*
 * Renders a note by adding its layers, one after another, into a shared buffer that grows to fit
 * the longest. For each sample a layer works out its pitch, runs either the oscillator copies or
 * the FM pair, then applies the filters and finally envelope, gain and tremolo. Seeds are derived
 * from the note's seed by layer and by copy, which keeps a render repeatable.
 */
#include "sfxgen/Instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavrik::sfx {
namespace {

constexpr int kRetuneEvery = 16;  // samples between filter retunes during a cutoff glide
constexpr size_t kEnvStep = 8;    // samples between exact envelope values

// Hashes two numbers into one seed, so layers and copies that share a note seed still get their
// own. A result of 0 is replaced by 1, so callers never receive a zero seed.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h == 0 ? 1 : h;
}

// Share of the glide covered at time t, from 0 to 1; a time of zero or less counts as already
// finished. The fast curve is divided by its own end value so that it arrives at exactly 1.
// Halfway through it has covered about 0.88, against 0.5 for the even glide.
double GlideProgress(double t, double time, bool fast) {
    if (time <= 0.0 || t >= time) return 1.0;
    const double x = std::clamp(t / time, 0.0, 1.0);
    if (!fast) return x;
    const double k = 4.0;
    return (1.0 - std::exp(-k * x)) / (1.0 - std::exp(-k));
}

// Interpolates by ratio, so equal times give equal musical intervals: from 1000 to 4000 Hz, the
// halfway point is 2000 Hz. The start cutoff is a divisor here and must not be 0 when a glide is
// set.
double CutoffAt(const FilterSpec& f, double t) {
    if (f.cutoffEnd <= 0.0 || f.time <= 0.0) return f.cutoff;
    const double x = std::clamp(t / f.time, 0.0, 1.0);
    return f.cutoff * std::pow(f.cutoffEnd / f.cutoff, x);
}

// Adds one layer to out, starting at the layer's delay. Existing samples are kept and the buffer
// is only ever lengthened, so layers may come in any order of length.
void RenderLayer(const LayerSpec& layer, double noteFreq, double gate, double velocity, int sampleRate,
                 uint32_t seed, std::vector<float>& out) {
    const double sr = sampleRate;
    const Envelope env(layer.env, gate);
    const auto offset = static_cast<size_t>(std::lround(layer.delay * sr));
    const auto length = static_cast<size_t>(std::ceil(env.Length() * sr));
    if (out.size() < offset + length) out.resize(offset + length, 0.0f);

    const double base =
        (layer.fixedFreq > 0.0 ? layer.fixedFreq : noteFreq) * std::pow(2.0, layer.semis / 12.0);
    const int voices = std::max(1, layer.unison);
    std::vector<Oscillator> oscs;
    std::vector<double> detunes;
    for (int v = 0; v < voices; ++v) {
        const uint32_t voiceSeed = Mix(seed, static_cast<uint32_t>(v));
        // Copies start at scattered phases so they do not all peak together on the first cycle.
        const double phase = voices > 1 ? (voiceSeed % 1000) / 1000.0 : 0.0;
        oscs.emplace_back(layer.wave, layer.duty, voiceSeed, phase);
        // Spreads the copies evenly around the centre pitch: three copies with a detune of 20 sit
        // at -10, 0 and +10 cents.
        const double spread = voices > 1 ? (static_cast<double>(v) / (voices - 1) - 0.5) * layer.detune : 0.0;
        detunes.push_back(std::pow(2.0, spread / 1200.0));
    }
    // Copies at scattered phases add up roughly in power, not amplitude, hence the square root:
    // four copies are each scaled by 0.5.
    const double voiceGain = 1.0 / std::sqrt(static_cast<double>(voices));
    Oscillator modulator(Wave::Sine, 0.5, 1);
    double carrier = 0.0;  // FM carrier phase in cycles, kept here so the modulator can push it

    std::vector<Biquad> filters;
    for (const FilterSpec& f : layer.filters) filters.emplace_back(f.type, f.cutoff, f.q, sr);

    const double gain = layer.gain * velocity;
    double lastSemis = 0.0;
    double freq = base;
    // The envelope is exact every kEnvStep samples and straight in between (cheap, inaudible).
    double envFrom = env.At(0.0), envTo = envFrom;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sr;
        if (i % kEnvStep == 0) {
            // The old end point becomes the new start, which keeps the line unbroken. At i = 0
            // both hold the level at time 0.
            envFrom = envTo;
            envTo = env.At(static_cast<double>(i + kEnvStep) / sr);
        }
        double semis = 0.0;
        if (layer.sweepSemis != 0.0)
            semis = layer.sweepSemis * GlideProgress(t, layer.sweepTime, layer.sweepFast);
        if (layer.vibratoDepth > 0.0 && t > layer.vibratoDelay) {
            const double fadeIn = std::min(1.0, (t - layer.vibratoDelay) / 0.1);
            semis += layer.vibratoDepth * fadeIn *
                     std::sin(2.0 * std::numbers::pi * layer.vibratoRate * (t - layer.vibratoDelay));
        }
        // Skips the exp2 call while the pitch stands still; the initial 0 matches freq starting at
        // base.
        if (semis != lastSemis) {
            freq = base * std::exp2(semis / 12.0);
            lastSemis = semis;
        }

        double s = 0.0;
        if (layer.fm) {
            // At fmTime about 5% of the way to fmIndexEnd is still left, since exp(-3) is near
            // 0.05. Without an fmTime the end depth applies from the first sample.
            const double progress = layer.fmTime > 0.0 ? std::exp(-3.0 * t / layer.fmTime) : 0.0;
            const double index = layer.fmIndexEnd + (layer.fmIndex - layer.fmIndexEnd) * progress;
            const double mod = modulator.Next(freq * layer.fmRatio, sr) * index;
            s = std::sin(2.0 * std::numbers::pi * (carrier + mod));
            carrier += freq / sr;
            // Dropping whole cycles leaves the sine unchanged and keeps the phase small, so
            // precision holds on long notes.
            carrier -= std::floor(carrier);
        } else {
            for (int v = 0; v < voices; ++v) s += oscs[static_cast<size_t>(v)].Next(freq * detunes[v], sr);
            s *= voiceGain;
        }

        if (!filters.empty()) {
            if (i % kRetuneEvery == 0) {
                for (size_t k = 0; k < filters.size(); ++k) {
                    const FilterSpec& f = layer.filters[k];
                    // Filters with a fixed cutoff keep the tuning from their constructor. Index k
                    // matches because filters was built from layer.filters in order.
                    if (f.cutoffEnd > 0.0) filters[k].Tune(CutoffAt(f, t), f.q);
                }
            }
            for (Biquad& f : filters) s = f.Process(s);
        }

        const double frac = static_cast<double>(i % kEnvStep) / kEnvStep;
        double amp = (envFrom + (envTo - envFrom) * frac) * gain;
        if (layer.tremoloDepth > 0.0) {
            // Starts at 1, so the note begins at full level; a depth of 0.5 then dips to half.
            const double lfo = 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * layer.tremoloRate * t);
            amp *= 1.0 - layer.tremoloDepth * (1.0 - lfo);
        }
        out[offset + i] += static_cast<float>(s * amp);
    }
}

}  // namespace

std::vector<float> RenderNote(const Instrument& instrument, double freq, double gate, double velocity,
                              int sampleRate, uint32_t seed) {
    std::vector<float> out;
    for (size_t i = 0; i < instrument.layers.size(); ++i)
        RenderLayer(instrument.layers[i], freq, gate, velocity, sampleRate,
                    Mix(seed, static_cast<uint32_t>(i + 1)), out);
    return out;
}

}  // namespace zavrik::sfx
