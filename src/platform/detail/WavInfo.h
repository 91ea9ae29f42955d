#pragma once
// Reads the format and the length of a RIFF/WAVE file without decoding its samples.

#include <cstdint>
#include <istream>
#include <string>

namespace zavrik::detail {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;      // bytes per sample frame (all channels)
    uint64_t dataBytes = 0;  // sample bytes actually present in the file
    std::string error;       // empty when the header was understood

    bool Ok() const { return error.empty(); }
    // Playing time in seconds (0 when the header was not understood).
    double Seconds() const;
};

// Walks the chunks of `in` (positioned at the file start). `streamSize` is the byte size of the whole
// stream; a data chunk that claims more than is there (a truncated file) counts only what is there.
WavInfo ParseWav(std::istream& in, uint64_t streamSize);

// The same for a file; `error` says "cannot open" when the file cannot be read.
WavInfo ReadWavFile(const std::string& path);

}  // namespace zavrik::detail
