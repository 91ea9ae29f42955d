/*
 * Finishes rendered buffers in place, through peak scaling, offset removal, limiting and edge
 * fades, and converts them to 16-bit samples. Functions that take a channel count expect
 * interleaved frames; the others treat the buffer as one run of samples. ToPcm16 throws on
 * full-scale values instead of clipping, so levels have to be brought down before it is called.
 */
#include "sfxgen/Mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zavrik::sfx {

double PeakOf(const std::vector<float>& samples) {
    double peak = 0.0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::abs(s)));
    return peak;
}

void NormalizePeak(std::vector<float>& samples, double target) {
    const double peak = PeakOf(samples);
    // Silence has no peak to scale from, and dividing by it would fill the buffer with NaN.
    if (peak <= 0.0) return;
    const double scale = target / peak;
    for (float& s : samples) s = static_cast<float>(s * scale);
}

// Each channel has its own mean subtracted. The shift is constant, so samples that were exactly
// zero at the ends move off zero; RemoveMeanKeepingEnds avoids that for mono buffers.
void RemoveMean(std::vector<float>& interleaved, int channels) {
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    if (frames == 0) return;
    for (int c = 0; c < channels; ++c) {
        double sum = 0.0;
        for (size_t f = 0; f < frames; ++f) sum += interleaved[f * channels + c];
        const double mean = sum / static_cast<double>(frames);
        for (size_t f = 0; f < frames; ++f)
            interleaved[f * channels + c] = static_cast<float>(interleaved[f * channels + c] - mean);
    }
}

// Builds one gain curve in four stages: the gain each frame needs, its minimum over nearby frames,
// a slow recovery, then an average that smooths the steps. All channels of a frame get the same
// gain, so their balance is kept.
void LimitPeaks(std::vector<float>& interleaved, int channels, int sampleRate, double ceiling,
                double lookahead, double release, bool circular) {
    const auto ch = static_cast<size_t>(channels);
    const size_t frames = interleaved.size() / ch;
    if (frames == 0) return;
    const auto F = static_cast<long long>(frames);
    // Frames on each side of the centre: a lookahead of 0.005 s at 48000 Hz gives 120, so windows
    // of 241 frames.
    const long long W = std::max<long long>(1, std::llround(lookahead * sampleRate / 2.0));
    auto index = [&](long long m) -> size_t {
        // The second modulo handles negative positions: with F = 100, m = -3 first yields -3, then
        // 97.
        if (circular) return static_cast<size_t>(((m % F) + F) % F);
        return static_cast<size_t>(std::clamp<long long>(m, 0, F - 1));
    };

    // Gain each frame needs on its own.
    std::vector<double> need(frames, 1.0);
    bool any = false;
    for (size_t f = 0; f < frames; ++f) {
        double peak = 0.0;
        for (size_t c = 0; c < ch; ++c)
            peak = std::max(peak, static_cast<double>(std::abs(interleaved[f * ch + c])));
        if (peak > ceiling) {
            // A peak of 1.25 under a ceiling of 1.0 needs a gain of 0.8.
            need[f] = ceiling / peak;
            any = true;
        }
    }
    // Material already under the ceiling leaves here with its samples unchanged.
    if (!any) return;

    // held[n] = least need within W frames of n (sliding-window minimum).
    std::vector<double> held(frames);
    // Holds positions whose need rises from front to back, so the front is the window's minimum.
    // Positions are stored unwrapped and mapped only on lookup, which keeps the age test valid for
    // loops too.
    std::deque<long long> window;
    for (long long m = -W; m < F + W; ++m) {
        while (!window.empty() && need[index(window.back())] >= need[index(m)]) window.pop_back();
        window.push_back(m);
        // Once m is in, the window n - W to n + W is complete, so frame n can be settled.
        const long long n = m - W;
        if (n < 0) continue;
        while (window.front() < n - W) window.pop_front();
        held[static_cast<size_t>(n)] = need[index(window.front())];
    }

    // Slow recovery after a peak, never above `held`. A loop runs twice so its start sees its end.
    const double rise = 1.0 - std::exp(-1.0 / (std::max(release, 1e-4) * sampleRate));
    std::vector<double> gain(frames);
    double g = held[0];
    for (int pass = 0; pass < (circular ? 2 : 1); ++pass) {
        for (size_t f = 0; f < frames; ++f) {
            // Falls at once to held, but climbs back by only a fraction of the remaining distance
            // to 1 per frame.
            g = std::min(held[f], g + (1.0 - g) * rise);
            gain[f] = g;
        }
    }

    // Box average over 2W+1 frames. Every value inside the box of frame n was at most need[n]
    // (each is a minimum over a window that contains n), so the average is too: no overshoot.
    std::vector<double> prefix(static_cast<size_t>(F + 2 * W + 1), 0.0);
    // With running sums each box costs one subtraction, whatever W is. Entries are shifted by W,
    // so frame n's box lies between entries n and n + 2W + 1.
    for (long long m = -W; m < F + W; ++m)
        prefix[static_cast<size_t>(m + W + 1)] = prefix[static_cast<size_t>(m + W)] + gain[index(m)];
    const double width = static_cast<double>(2 * W + 1);
    for (long long n = 0; n < F; ++n) {
        const double sum = prefix[static_cast<size_t>(n + 2 * W + 1)] - prefix[static_cast<size_t>(n)];
        const double smooth = sum / width;
        for (size_t c = 0; c < ch; ++c) {
            float& s = interleaved[static_cast<size_t>(n) * ch + c];
            s = static_cast<float>(s * smooth);
        }
    }
}

// Subtracts a raised-cosine bump instead of a constant. The bump is zero at both ends, so the
// first and last samples stay put. Below three samples it has no usable weight and the buffer is
// left alone.
void RemoveMeanKeepingEnds(std::vector<float>& mono) {
    const size_t n = mono.size();
    if (n < 3) return;
    double sum = 0.0, weight = 0.0;
    std::vector<double> bump(n);
    for (size_t i = 0; i < n; ++i) {
        bump[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                       static_cast<double>(n - 1));
        sum += mono[i];
        weight += bump[i];
    }
    // Sized so that the subtracted bump adds up to exactly the sum being removed.
    const double scale = sum / weight;
    for (size_t i = 0; i < n; ++i) mono[i] = static_cast<float>(mono[i] - scale * bump[i]);
}

// Each fade is capped at the buffer length, and where the two overlap their gains multiply. A fade
// of at least one sample sets its outermost sample to zero.
void FadeEdges(std::vector<float>& mono, int sampleRate, double fadeIn, double fadeOut) {
    const size_t n = mono.size();
    const auto in = std::min(n, static_cast<size_t>(std::lround(fadeIn * sampleRate)));
    const auto out = std::min(n, static_cast<size_t>(std::lround(fadeOut * sampleRate)));
    auto curve = [](double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); };
    for (size_t i = 0; i < in; ++i)
        mono[i] = static_cast<float>(mono[i] * curve(static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i) {
        const size_t at = n - 1 - i;
        mono[at] = static_cast<float>(mono[at] * curve(static_cast<double>(i) / out));
    }
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long v = std::lround(static_cast<double>(samples[i]) * 32767.0);
        // Both limits are exclusive, so 32766 is the largest magnitude stored. NaN needs its own
        // test because lround gives no defined value for it.
        if (v >= 32767 || v <= -32767 || !std::isfinite(samples[i]))
            throw std::logic_error("sample " + std::to_string(i) + " reaches full scale after limiting");
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

}  // namespace zavrik::sfx
