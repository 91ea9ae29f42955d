#include "sfxgen/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sfxgen/Biquad.h"
#include "sfxgen/Echo.h"
#include "sfxgen/Mastering.h"
#include "sfxgen/Reverb.h"
#include "sfxgen/Sequencer.h"

namespace zavrik::sfx {
namespace {

constexpr double kEffectTail = 3.0;       // s of room allowed after the last note, then trimmed
constexpr double kSilenceDb = -54.0;      // trailing audio below this (relative to peak) is cut
constexpr double kMinEffectLength = 0.1;  // s
constexpr double kFadeIn = 0.002;         // s
constexpr double kFadeOut = 0.010;        // s
constexpr double kCutFadeOut = 0.080;     // s, when maxLength cuts a tail that still sounds

uint32_t Seed(uint32_t a, uint32_t b) {
    uint32_t h = (a + 0x9e3779b9u) * 0x85ebca6bu ^ (b * 0xc2b2ae35u);
    h ^= h >> 16;
    return h == 0 ? 1 : h;
}

}  // namespace

std::vector<float> MixEffect(const EffectRecipe& effect, int sampleRate) {
    std::vector<float> mix;
    for (size_t i = 0; i < effect.events.size(); ++i) {
        const NoteEvent& e = effect.events[i];
        const std::vector<float> note = RenderNote(*e.instrument, e.freq, e.gate, e.velocity, sampleRate,
                                                   Seed(0xeffec7u, static_cast<uint32_t>(i)));
        const auto start = static_cast<size_t>(std::lround(e.time * sampleRate));
        if (mix.size() < start + note.size()) mix.resize(start + note.size(), 0.0f);
        for (size_t k = 0; k < note.size(); ++k) mix[start + k] += note[k];
    }
    if (effect.reverb > 0.0) {
        const size_t dry = mix.size();
        mix.resize(dry + static_cast<size_t>(kEffectTail * sampleRate), 0.0f);
        Reverb room(sampleRate, effect.room, effect.damping, 1.0);
        for (size_t i = 0; i < mix.size(); ++i) {
            double l = 0, r = 0;
            room.Process(i < dry ? mix[i] * effect.reverb : 0.0, l, r);
            mix[i] += static_cast<float>((l + r) * 0.5);
        }
    }
    return mix;
}

std::vector<float> MixMusic(const MusicRecipe& music, int sampleRate) {
    const auto frames = static_cast<size_t>(std::lround(music.LoopSeconds() * sampleRate));
    std::vector<float> mix(frames * 2, 0.0f);
    std::vector<float> roomSend(frames, 0.0f), echoSend(frames, 0.0f);

    const std::vector<SequencedNote> notes = Sequence(music);
    for (size_t i = 0; i < notes.size(); ++i) {
        const SequencedNote& s = notes[i];
        const Track& track = music.tracks[s.track];
        const std::vector<float> sound =
            RenderNote(*s.note.instrument, s.note.freq, s.note.gate, s.note.velocity * track.gain, sampleRate,
                       Seed(static_cast<uint32_t>(s.track), static_cast<uint32_t>(i)));
        const double angle = (track.pan + 1.0) * std::numbers::pi / 4.0;  // constant-power pan
        const auto gl = static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
        const auto gr = static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
        const auto rv = static_cast<float>(track.reverb);
        const auto ec = static_cast<float>(track.echo);
        const auto start = static_cast<size_t>(std::lround(s.note.time * sampleRate));
        for (size_t k = 0; k < sound.size(); ++k) {
            const size_t at = (start + k) % frames;  // a tail past the end rings on at the start
            mix[2 * at] += sound[k] * gl;
            mix[2 * at + 1] += sound[k] * gr;
            roomSend[at] += sound[k] * rv;
            echoSend[at] += sound[k] * ec;
        }
    }

    // Room and echo keep state, so they run over the loop twice and keep the second pass: at its
    // start they already ring with the loop's own end.
    Reverb room(sampleRate, music.room, music.damping, music.width);
    Echo echo(sampleRate, music.echoBeats * 60.0 / music.bpm, music.echoFeedback, music.echoTone);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t f = 0; f < frames; ++f) {
            double rl = 0, rr = 0, el = 0, er = 0;
            room.Process(roomSend[f], rl, rr);
            echo.Process(echoSend[f], el, er);
            if (pass == 1) {
                mix[2 * f] += static_cast<float>(rl + el);
                mix[2 * f + 1] += static_cast<float>(rr + er);
            }
        }
    }
    return mix;
}

PcmClip RenderClip(const ClipRecipe& clip, int sampleRate) {
    PcmClip out;
    out.sampleRate = sampleRate;
    if (clip.isMusic) {
        std::vector<float> mix = MixMusic(clip.music, sampleRate);
        RemoveMean(mix, 2);
        if (PeakOf(mix) <= 0.0) throw RecipeError("clip \"" + clip.name + "\" renders silence");
        NormalizePeak(mix, kCeiling * std::pow(10.0, clip.music.drive / 20.0));
        LimitPeaks(mix, 2, sampleRate, kCeiling, 0.005, 0.12, true);
        out.channels = 2;
        out.samples = ToPcm16(mix);
        return out;
    }

    const EffectRecipe& fx = clip.effect;
    std::vector<float> mix = MixEffect(fx, sampleRate);
    // Sub-sonic drift from pitch drops would show up as DC.
    Biquad dcBlock(FilterType::HighPass, 20.0, 0.707, sampleRate);
    for (float& s : mix) s = static_cast<float>(dcBlock.Process(s));
    const double peak = PeakOf(mix);
    if (peak <= 0.0) throw RecipeError("clip \"" + clip.name + "\" renders silence");

    size_t audible = mix.size();
    const double floor = peak * std::pow(10.0, kSilenceDb / 20.0);
    while (audible > 0 && std::abs(mix[audible - 1]) < floor) --audible;
    size_t length = fx.length > 0.0 ? static_cast<size_t>(std::lround(fx.length * sampleRate)) : audible;
    length = std::max(length, static_cast<size_t>(std::lround(kMinEffectLength * sampleRate)));
    length = std::min(length, static_cast<size_t>(std::lround(fx.maxLength * sampleRate)));
    const bool cut = length < audible;  // a tail that still sounds gets a longer fade
    mix.resize(length, 0.0f);

    // Fades first: the limiter only ever lowers the gain, so the ends stay on silence and the peak
    // lands on the ceiling even when it sits inside a fade.
    FadeEdges(mix, sampleRate, kFadeIn, cut ? kCutFadeOut : kFadeOut);
    RemoveMeanKeepingEnds(mix);
    NormalizePeak(mix, kCeiling * std::pow(10.0, fx.drive / 20.0));
    LimitPeaks(mix, 1, sampleRate, kCeiling, 0.003, 0.06, false);
    out.channels = 1;
    out.samples = ToPcm16(mix);
    return out;
}

}  // namespace zavrik::sfx
