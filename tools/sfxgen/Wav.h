#pragma once
// 16-bit PCM WAV files: encoding, decoding and durable writing.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zavrik::sfx {

// Interleaved 16-bit samples.
struct PcmClip {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // frames * channels values, channel-interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Thrown for a file that is not a readable 16-bit PCM WAV; the message says what is wrong.
class WavError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole file (RIFF header, "fmt " and "data" chunks) as bytes.
std::vector<uint8_t> EncodeWav(const PcmClip& clip);

// Parses a RIFF/WAVE file holding 16-bit integer PCM. Unknown chunks are skipped. Throws WavError.
PcmClip DecodeWav(const std::vector<uint8_t>& bytes);

// Writes through a temporary file in the same folder and renames it into place, so a reader never
// sees half a file. Throws std::runtime_error when the folder cannot be written.
void WriteWavFile(const std::filesystem::path& path, const PcmClip& clip);

// Reads and decodes a file. Throws WavError (also for a missing file).
PcmClip ReadWavFile(const std::filesystem::path& path);

}  // namespace zavrik::sfx
