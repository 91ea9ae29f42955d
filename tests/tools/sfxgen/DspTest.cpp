// Oscillators, envelopes, filters and the level stage, checked by measuring their output.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sfxgen/Biquad.h"
#include "sfxgen/Envelope.h"
#include "sfxgen/Mastering.h"
#include "sfxgen/Note.h"
#include "sfxgen/Oscillator.h"

namespace zavrik::sfx {
namespace {

constexpr int kRate = 44100;

// Power of the component at `freq` (Goertzel), as a fraction of a unit sine's power.
double PowerAt(const std::vector<double>& x, double freq) {
    const double w = 2.0 * std::numbers::pi * freq / kRate;
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s = v + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    const double n = static_cast<double>(x.size());
    return 2.0 * (re * re + im * im) / (n * n);
}

double MeanSquare(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) sum += v * v;
    return sum / static_cast<double>(x.size());
}

std::vector<double> Generate(Wave wave, double freq, size_t n, double duty = 0.5) {
    Oscillator osc(wave, duty, 7);
    std::vector<double> out(n);
    for (double& v : out) v = osc.Next(freq, kRate);
    return out;
}

TEST(Oscillator, PitchedWavesHoldTheirPowerInHarmonicsWithoutAliasOrDc) {
    // 3 kHz over one second: harmonics sit on exact bins, and the folded images of the harmonics above
    // Nyquist do not, so power outside the harmonics is aliasing (a naive saw loses ~13% there).
    const double f0 = 3000;
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        const std::vector<double> x = Generate(wave, f0, kRate);
        double harmonic = 0;
        for (double f = f0; f < kRate / 2.0; f += f0) harmonic += PowerAt(x, f);
        const double total = MeanSquare(x);
        EXPECT_GT(harmonic / total, 0.985) << "wave " << static_cast<int>(wave);
        double mean = 0;
        for (double v : x) mean += v;
        EXPECT_NEAR(mean / static_cast<double>(x.size()), 0.0, 1e-3) << "wave " << static_cast<int>(wave);
    }
}

TEST(Oscillator, NarrowPulseIsCentredAndNoiseIsRepeatable) {
    const std::vector<double> pulse = Generate(Wave::Square, 441, kRate, 0.2);
    double mean = 0;
    for (double v : pulse) mean += v;
    EXPECT_NEAR(mean / kRate, 0.0, 1e-3);

    const std::vector<double> a = Generate(Wave::Noise, 0, 1000), b = Generate(Wave::Noise, 0, 1000);
    EXPECT_EQ(a, b);
    EXPECT_GT(MeanSquare(a), 0.2);  // uniform in [-1, 1): 1/3
}

TEST(Envelope, ShapesOverTime) {
    const Envelope held({0.01, 0.1, 0.5, 0.2}, 0.5);
    EXPECT_EQ(held.At(0.0), 0.0);
    EXPECT_NEAR(held.At(0.01), 1.0, 1e-6);
    EXPECT_NEAR(held.At(0.3), 0.5, 1e-3);   // settled on the sustain level
    EXPECT_NEAR(held.Length(), 0.7, 1e-9);  // gate + release
    EXPECT_LT(held.At(0.69), 0.01);
    EXPECT_EQ(held.At(0.7), 0.0);

    // Without sustain the note plays out its decay whatever the gate.
    for (double gate : {0.0, 0.05, 2.0}) {
        const Envelope hit({0.001, 0.2, 0.0, 0.01}, gate);
        EXPECT_NEAR(hit.Length(), 0.211, 1e-9) << gate;
        EXPECT_GT(hit.At(0.1), 0.01) << gate;
    }

    // A note let go during its attack fades from where it got to, never jumping up.
    const Envelope early({0.1, 0.1, 1.0, 0.1}, 0.05);
    EXPECT_LE(early.At(0.0501), early.At(0.0499) + 1e-9);
}

TEST(Biquad, PassesAndStopsTheRightBands) {
    struct Case {
        FilterType type;
        double freq;
        double minGain, maxGain;
    };
    const Case cases[] = {
        {FilterType::LowPass, 100, 0.97, 1.03},    {FilterType::LowPass, 10000, 0.0, 0.02},
        {FilterType::HighPass, 10000, 0.97, 1.03}, {FilterType::HighPass, 100, 0.0, 0.02},
        {FilterType::BandPass, 1000, 0.97, 1.03},  {FilterType::BandPass, 8000, 0.0, 0.25},
    };
    for (const Case& c : cases) {
        Biquad f(c.type, 1000, 0.707, kRate);
        std::vector<double> out;
        for (int i = 0; i < kRate / 2; ++i) {
            const double y = f.Process(std::sin(2.0 * std::numbers::pi * c.freq * i / kRate));
            if (i > kRate / 4) out.push_back(y);  // past the settling
        }
        const double gain = std::sqrt(2.0 * MeanSquare(out));
        EXPECT_GE(gain, c.minGain) << static_cast<int>(c.type) << " at " << c.freq;
        EXPECT_LE(gain, c.maxGain) << static_cast<int>(c.type) << " at " << c.freq;
    }
}

TEST(Limiter, HoldsTheCeilingWithASmoothGainAndLeavesQuietPartsAlone) {
    // Quiet 441 Hz tone with one loud burst in the middle, switched at zero crossings.
    std::vector<float> x(kRate);
    for (size_t i = 0; i < x.size(); ++i) {
        const double loud = (i >= 20000 && i < 20500) ? 3.0 : 0.3;
        x[i] = static_cast<float>(loud * std::sin(2.0 * std::numbers::pi * 441 * i / kRate));
    }
    const std::vector<float> before = x;
    LimitPeaks(x, 1, kRate, kCeiling, 0.003, 0.05, false);
    EXPECT_LE(PeakOf(x), kCeiling);
    EXPECT_GT(PeakOf(x), kCeiling * 0.9);  // pulls down to the ceiling, not far below it
    for (size_t i : {size_t{100}, size_t{10000}, size_t{40000}}) EXPECT_NEAR(x[i], before[i], 1e-3) << i;
    // Gain moves gradually: no sample-to-sample step much larger than the signal's own.
    double worst = 0;
    for (size_t i = 1; i < x.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<double>(x[i] - x[i - 1])));
    EXPECT_LT(worst, kCeiling * 2.0 * std::numbers::pi * 441 / kRate * 1.5);
}

TEST(Limiter, InALoopAPeakAtTheEndLowersTheStartToo) {
    std::vector<float> linear(2000, 0.5f), loop;
    linear.back() = 2.0f;
    loop = linear;
    LimitPeaks(linear, 1, kRate, kCeiling, 0.003, 0.05, false);
    LimitPeaks(loop, 1, kRate, kCeiling, 0.003, 0.05, true);
    EXPECT_FLOAT_EQ(linear.front(), 0.5f);
    EXPECT_LT(loop.front(), 0.5f);  // the gain dips across the seam
    EXPECT_LE(PeakOf(loop), kCeiling);
    // Stereo frames share the gain: a loud right channel lowers the left one with it.
    std::vector<float> stereo = {0.5f, 2.0f, 0.5f, 0.5f};
    LimitPeaks(stereo, 2, kRate, kCeiling, 0.0, 0.05, false);
    EXPECT_LT(stereo[0], 0.5f);
    EXPECT_LE(stereo[1], kCeiling);
}

TEST(Mastering, FullScaleIsRefusedAndMeanAndFadesBehave) {
    EXPECT_THROW(ToPcm16({0.0f, 1.0f}), std::logic_error);
    EXPECT_THROW(ToPcm16({-1.0f}), std::logic_error);
    EXPECT_THROW(ToPcm16({std::nanf("")}), std::logic_error);
    EXPECT_EQ(ToPcm16({0.5f, -0.5f}), (std::vector<int16_t>{16384, -16384}));

    std::vector<float> offset = {1.0f, 0.0f, 3.0f, 0.0f};  // left 2 +/- 1, right silent
    RemoveMean(offset, 2);
    EXPECT_EQ(offset, (std::vector<float>{-1.0f, 0.0f, 1.0f, 0.0f}));

    std::vector<float> lifted(500, 0.2f);  // one-shot sitting above zero, already faded to 0 at both ends
    lifted.front() = lifted.back() = 0.0f;
    RemoveMeanKeepingEnds(lifted);
    double sum = 0;
    for (float v : lifted) sum += v;
    EXPECT_NEAR(sum / 500.0, 0.0, 1e-6);
    EXPECT_EQ(lifted.front(), 0.0f);
    EXPECT_NEAR(lifted.back(), 0.0f, 1e-6);

    std::vector<float> flat(1000, 1.0f);
    FadeEdges(flat, 10000, 0.01, 0.02);
    EXPECT_EQ(flat.front(), 0.0f);
    EXPECT_NEAR(flat.back(), 0.0f, 1e-4);
    EXPECT_EQ(flat[500], 1.0f);
    EXPECT_LT(flat[50], 1.0f);
}

TEST(Notes, NamesAndChords) {
    const std::pair<const char*, int> names[] = {{"A4", 69},  {"C4", 60},  {"C#4", 61}, {"Bb3", 58},
                                                 {"Cb4", 59}, {"B#3", 60}, {"C-1", 0},  {"G9", 127}};
    for (const auto& [name, midi] : names) EXPECT_EQ(ParseNote(name), midi) << name;
    for (const char* bad : {"", "H4", "C", "C#", "4", "C4x", "C123", "G#9", "C--1"})
        EXPECT_THROW(ParseNote(bad), std::invalid_argument) << bad;
    EXPECT_DOUBLE_EQ(NoteFrequency(69), 440.0);
    EXPECT_NEAR(NoteFrequency(60), 261.6256, 1e-3);

    const Chord am = ParseChord("Am");
    EXPECT_EQ(am.root, 9);
    EXPECT_EQ(am.intervals, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(ParseChord("Bbmaj7").intervals, (std::vector<int>{0, 4, 7, 11}));
    EXPECT_EQ(ParseChord("Bbmaj7").root, 10);
    EXPECT_EQ(ParseChord("F#").root, 6);
    for (const char* bad : {"", "X", "Cmajor", "m"})
        EXPECT_THROW(ParseChord(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace zavrik::sfx
