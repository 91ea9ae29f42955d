/*
 * Works out a WAV file's sample layout and playing time from its chunk headers, skipping the
 * samples themselves. Opening a file yields its size, which the chunk walk uses to limit what a
 * header may claim. Failures travel in the result's error text rather than as exceptions, so
 * callers check that before using the numbers.
 */
#include "platform/detail/WavInfo.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace zavrik::detail {
namespace {

bool ReadBytes(std::istream& in, char* out, size_t n) {
    in.read(out, static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// Built byte by byte, so the result does not depend on the host's byte order or on alignment.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

WavInfo Fail(const char* why) {
    WavInfo w;
    w.error = why;
    return w;
}

}  // namespace

double WavInfo::Seconds() const {
    if (!Ok() || blockAlign <= 0 || sampleRate <= 0) return 0;
    // The integer division drops an incomplete last frame: 176402 bytes at 4 per frame are 44100
    // frames, exactly 1 s at 44100 Hz.
    return double(dataBytes / uint64_t(blockAlign)) / double(sampleRate);
}

WavInfo ParseWav(std::istream& in, uint64_t streamSize) {
    unsigned char head[12];
    if (!ReadBytes(in, reinterpret_cast<char*>(head), sizeof head))
        return Fail("file too short for a WAV header");
    if (std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
        return Fail("not a RIFF/WAVE file");

    WavInfo w;
    bool haveFmt = false, haveData = false;
    // Tracks the stream position by hand. The loop test guarantees 8 more bytes, so streamSize -
    // pos below cannot wrap after the header is counted.
    uint64_t pos = 12;
    while (pos + 8 <= streamSize && !(haveFmt && haveData)) {
        unsigned char ch[8];
        if (!ReadBytes(in, reinterpret_cast<char*>(ch), sizeof ch)) break;
        pos += 8;
        std::string_view id(reinterpret_cast<char*>(ch), 4);
        uint64_t size = Le32(ch + 4);
        // In a 1044-byte file whose data starts at byte 44, a claimed size of 2000 is cut to 1000.
        uint64_t present = std::min<uint64_t>(size, streamSize - pos);
        if (id == "fmt ") {
            if (size < 16 || present < 16) return Fail("WAV format chunk too short");
            unsigned char f[16];
            if (!ReadBytes(in, reinterpret_cast<char*>(f), sizeof f))
                return Fail("WAV format chunk too short");
            w.channels = Le16(f + 2);
            w.sampleRate = static_cast<int>(Le32(f + 4));
            w.blockAlign = Le16(f + 12);
            w.bitsPerSample = Le16(f + 14);
            haveFmt = true;
            // Skips any extension behind the 16 bytes just read; an 18-byte chunk has 2 left.
            in.seekg(static_cast<std::streamoff>(size - 16), std::ios::cur);
        } else {
            if (id == "data") {
                w.dataBytes = present;
                haveData = true;
            }
            in.seekg(static_cast<std::streamoff>(size), std::ios::cur);
        }
        pos += size + (size & 1);  // chunks are padded to an even size
        if (size & 1) in.seekg(1, std::ios::cur);
        // Seeking past a truncated chunk may fail the stream. What was found so far is kept, and
        // the checks below decide whether it is enough.
        if (!in) break;
    }
    if (!haveFmt) return Fail("WAV file without a format chunk");
    if (!haveData) return Fail("WAV file without a data chunk");
    // Keeps both divisors in Seconds() positive. A rate too large for int has turned negative by
    // now and is rejected here too.
    if (w.channels < 1 || w.channels > 16 || w.sampleRate < 1 || w.sampleRate > 768000 || w.blockAlign < 1)
        return Fail("WAV format chunk holds impossible values");
    return w;
}

WavInfo ReadWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open");
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    if (end < 0) return Fail("cannot open");
    // ParseWav expects the stream at the file start, so the size probe has to be undone.
    in.seekg(0, std::ios::beg);
    return ParseWav(in, static_cast<uint64_t>(end));
}

}  // namespace zavrik::detail
