#pragma once
// Small files the platform tests write for themselves: WAV clips.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zavrik::test {

inline void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV image holding `seconds` of a quiet tone. `extraChunk` adds a "LIST" chunk of that
// many bytes (odd sizes get the pad byte) before the data.
inline std::string WavBytes(double seconds, int rate = 22050, int channels = 1, uint32_t extraChunk = 0) {
    uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::string body;
    body += "WAVE";
    body += "fmt ";
    PutLe(body, 16, 4);
    PutLe(body, 1, 2);  // PCM
    PutLe(body, static_cast<uint32_t>(channels), 2);
    PutLe(body, static_cast<uint32_t>(rate), 4);
    PutLe(body, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLe(body, static_cast<uint32_t>(channels * 2), 2);
    PutLe(body, 16, 2);
    if (extraChunk) {
        body += "LIST";
        PutLe(body, extraChunk, 4);
        body.append(extraChunk + (extraChunk & 1), 'x');
    }
    body += "data";
    PutLe(body, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(2000 * std::sin(i * 440.0 * 2 * 3.14159265 / rate));
        for (int c = 0; c < channels; ++c) PutLe(body, static_cast<uint16_t>(s), 2);
    }
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zavrik::test
