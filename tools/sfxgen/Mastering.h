#pragma once
// Final level stage shared by effects and music: DC removal, peak normalisation, a look-ahead peak
// limiter that can treat the buffer as a loop, edge fades and 16-bit conversion.

#include <cstdint>
#include <vector>

namespace zavrik::sfx {

// -1 dBFS: the level every clip's peak is brought to.
constexpr double kCeiling = 0.8912509381337456;

// Largest absolute sample.
double PeakOf(const std::vector<float>& samples);

// Scales the buffer so its peak is `target`. Leaves silence untouched.
void NormalizePeak(std::vector<float>& samples, double target);

// Subtracts each channel's mean (for loops: keeps the loop seamless).
void RemoveMean(std::vector<float>& interleaved, int channels);

// Gently lowers the gain around every peak that would pass `ceiling`, so that afterwards no sample
// does. The gain starts to fall `lookahead` seconds before a peak and recovers over about `release`.
// Channels share one gain. With `circular` the buffer is a loop: its end leads into its start.
void LimitPeaks(std::vector<float>& interleaved, int channels, int sampleRate, double ceiling,
                double lookahead, double release, bool circular);

// Removes a mono one-shot's DC without moving its ends: subtracts a raised-cosine bump spanning the
// whole buffer, scaled so the mean becomes zero. The bump is far below hearing in pitch.
void RemoveMeanKeepingEnds(std::vector<float>& mono);

// Raised-cosine fade over the first `fadeIn` and the last `fadeOut` seconds of a mono buffer.
void FadeEdges(std::vector<float>& mono, int sampleRate, double fadeIn, double fadeOut);

// Rounds to 16 bits. Throws std::logic_error when a sample would reach full scale: the limiter is
// there to make that impossible, so it is a fault, not something to clip quietly.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace zavrik::sfx
