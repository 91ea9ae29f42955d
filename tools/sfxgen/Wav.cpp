/*
 * Converts between PcmClip and the bytes of a 16-bit PCM WAV file, in memory and on disk.
 * EncodeWav and DecodeWav work purely on byte vectors and put values together byte by byte, low
 * byte first, so the machine's own byte order does not matter. WriteWavFile and ReadWavFile wrap
 * them with file access. Bad content is reported as WavError, while failures to write a file are
 * plain runtime errors.
 */
#include "sfxgen/Wav.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zavrik::sfx {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The readers do no bounds check; DecodeWav has to make sure the bytes exist before it calls them.
uint32_t GetU16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8);
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
    return GetU16(in, at) | (GetU16(in, at + 2) << 16);
}

bool TagIs(const std::vector<uint8_t>& in, size_t at, const char* tag) {
    return std::memcmp(in.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const PcmClip& clip) {
    if (clip.channels < 1 || clip.sampleRate < 1)
        throw WavError("clip needs at least one channel and a rate");
    // A partial last frame would shift the channels for a reader, so it is refused here.
    if (clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        throw WavError("sample count is not a whole number of frames");
    // Counted in 64 bits so that the limit check below sees the true size before it is narrowed to
    // the 32-bit header fields.
    const uint64_t dataBytes = clip.samples.size() * 2;
    if (dataBytes > 0xffffffffull - 36) throw WavError("clip too long for a WAV file");

    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto channels = static_cast<uint32_t>(clip.channels);
    const auto rate = static_cast<uint32_t>(clip.sampleRate);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. One second of mono at 44100 Hz has 88200 data bytes, so 88236 is
    // stored.
    PutU32(out, static_cast<uint32_t>(36 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, channels * 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(dataBytes));
    for (int16_t s : clip.samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

PcmClip DecodeWav(const std::vector<uint8_t>& in) {
    if (in.size() < 12 || !TagIs(in, 0, "RIFF") || !TagIs(in, 8, "WAVE"))
        throw WavError("not a RIFF/WAVE file");
    // Bytes after the RIFF end are ignored, but a size larger than the file means it was cut
    // short.
    const uint64_t riffEnd = 8ull + GetU32(in, 4);
    if (riffEnd > in.size()) throw WavError("RIFF size runs past the end of the file");

    bool haveFmt = false;
    PcmClip clip;
    size_t at = 12;
    // A chunk header takes 8 bytes; fewer left over at the end are not looked at.
    while (at + 8 <= riffEnd) {
        const uint32_t size = GetU32(in, at + 4);
        const size_t body = at + 8;
        // Once this holds, the reads inside the chunk body need no further check against the
        // file's end.
        if (body + static_cast<uint64_t>(size) > riffEnd)
            throw WavError("chunk runs past the end of the file");
        if (TagIs(in, at, "fmt ")) {
            if (size < 16) throw WavError("fmt chunk too short");
            const uint32_t format = GetU16(in, body);
            const uint32_t channels = GetU16(in, body + 2);
            const uint32_t rate = GetU32(in, body + 4);
            const uint32_t byteRate = GetU32(in, body + 8);
            const uint32_t blockAlign = GetU16(in, body + 12);
            const uint32_t bits = GetU16(in, body + 14);
            if (format != 1) throw WavError("not integer PCM (format " + std::to_string(format) + ")");
            if (bits != 16) throw WavError("not 16-bit (" + std::to_string(bits) + " bits)");
            if (channels < 1 || channels > 8) throw WavError("bad channel count " + std::to_string(channels));
            if (rate < 1 || rate > 384000) throw WavError("bad sample rate " + std::to_string(rate));
            // These two fields can be computed from the others, so a mismatch means the header
            // contradicts itself.
            if (blockAlign != channels * 2) throw WavError("block align does not match the channels");
            if (byteRate != rate * blockAlign) throw WavError("byte rate does not match rate and channels");
            clip.channels = static_cast<int>(channels);
            clip.sampleRate = static_cast<int>(rate);
            haveFmt = true;
        } else if (TagIs(in, at, "data")) {
            // The frame check below divides by the channel count, which is known only after fmt.
            if (!haveFmt) throw WavError("data chunk before the fmt chunk");
            if (size % (static_cast<uint32_t>(clip.channels) * 2) != 0)
                throw WavError("data chunk is not a whole number of frames");
            clip.samples.resize(size / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(GetU16(in, body + 2 * i)));
            // The first data chunk ends the parse; chunks behind it are not examined.
            return clip;
        }
        // A 5-byte chunk whose body starts at 20 is followed by one pad byte, so the next header
        // is at 26.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    throw WavError(haveFmt ? "no data chunk" : "no fmt chunk");
}

void WriteWavFile(const std::filesystem::path& path, const PcmClip& clip) {
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a write error shows in the check that follows.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            throw std::runtime_error("cannot write " + tmp.string() + " (disk full?)");
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // A failed cleanup must not replace the rename error, which is the one worth reporting.
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw std::runtime_error("cannot rename " + tmp.string() + " to " + path.string() + ": " +
                                 ec.message());
    }
}

PcmClip ReadWavFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw WavError("cannot open " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return DecodeWav(bytes);
    } catch (const WavError& e) {
        // Thrown again with the path in front, because DecodeWav sees only bytes and cannot name
        // the file.
        throw WavError(path.string() + ": " + e.what());
    }
}

}  // namespace zavrik::sfx
