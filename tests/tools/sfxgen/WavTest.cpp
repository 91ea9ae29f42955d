/*
 * Checks the 16-bit PCM WAV encoder and decoder on a small stereo clip, first in memory and then
 * through files. The clip is encoded into a 60-byte image, and the tests read or overwrite header
 * fields at fixed offsets before handing the bytes back to the decoder. Those offsets hold because
 * the samples follow directly after a 44-byte header, so a change of layout breaks the byte edits
 * as well as the header checks.
 */
#include "sfxgen/Wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "test_support/TempDir.h"

namespace zavrik::sfx {
namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, because 0x80 or more moved up 24 bits as a plain
    // int would reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void SetU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

PcmClip Stereo() {
    PcmClip c;
    c.sampleRate = 44100;
    c.channels = 2;
    // Eight interleaved samples make four stereo frames. Both ends of the 16-bit range are
    // included, so a clamping or sign error shows in the round trip.
    c.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    return c;
}

TEST(Wav, HeaderFieldsAndRoundTrip) {
    const PcmClip clip = Stereo();
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    ASSERT_EQ(bytes.size(), 44u + clip.samples.size() * 2);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
    // The RIFF size leaves out the id and the size field itself: 60 - 8 = 52.
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 8, "WAVEfmt ", 8));
    EXPECT_EQ(U32At(bytes, 24), 44100u);
    EXPECT_EQ(U32At(bytes, 28), 44100u * 4);  // byte rate
    EXPECT_EQ(U32At(bytes, 40), clip.samples.size() * 2);

    const PcmClip back = DecodeWav(bytes);
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, clip.samples);
    EXPECT_EQ(back.Frames(), 4u);
}

TEST(Wav, SkipsUnknownChunksIncludingOddSizedOnes) {
    std::vector<uint8_t> bytes = EncodeWav(Stereo());
    // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
    const std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
    // The insertion adds 12 bytes, so the RIFF size has to go from 52 to 64.
    SetU32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    EXPECT_EQ(DecodeWav(bytes).samples, Stereo().samples);
}

TEST(Wav, RejectsMalformedFilesWithAReason) {
    const std::vector<uint8_t> good = EncodeWav(Stereo());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    };
    // Offset 20 holds the format tag, 22 the channel count, 28 the byte rate, 34 the bits per
    // sample and 40 the data size. A data size of 6 is one and a half 4-byte frames; 0xfffffff0
    // added to the data offset 44 would wrap to 28 in 32 bits.
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, "not a RIFF"},
        {"not riff", [](auto& b) { b[0] = 'X'; }, "not a RIFF"},
        {"truncated", [](auto& b) { b.resize(b.size() - 3); }, "past the end"},
        {"huge chunk", [](auto& b) { SetU32(b, 40, 0xfffffff0u); }, "past the end"},
        {"float samples", [](auto& b) { SetU16(b, 20, 3); }, "not integer PCM"},
        {"8 bit", [](auto& b) { SetU16(b, 34, 8); }, "not 16-bit"},
        {"no channels", [](auto& b) { SetU16(b, 22, 0); }, "channel count"},
        {"bad byte rate", [](auto& b) { SetU32(b, 28, 1); }, "byte rate"},
        {"half frame", [](auto& b) { SetU32(b, 40, 6); }, "whole number of frames"},
        {"data first", [](auto& b) { std::memcpy(b.data() + 12, "data", 4); }, "before the fmt"},
        {"no data", [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no data chunk"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        try {
            DecodeWav(bytes);
            // Reached when decoding returns normally. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const WavError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(Wav, FileWriteReplacesAtomicallyAndReportsFailures) {
    TempDir dir;
    const std::filesystem::path path = dir.File("clip.wav");
    PcmClip first = Stereo();
    WriteWavFile(path, first);
    PcmClip second = Stereo();
    // Twenty samples instead of eight, so content left from the first write cannot pass for the
    // second.
    second.samples.assign(20, 5);
    WriteWavFile(path, second);
    EXPECT_EQ(ReadWavFile(path).samples, second.samples);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    EXPECT_THROW(WriteWavFile(std::filesystem::path(dir.path) / "missing" / "x.wav", first),
                 std::runtime_error);
    EXPECT_THROW(ReadWavFile(dir.File("absent.wav")), WavError);
}

}  // namespace
}  // namespace zavrik::sfx
