/*
 * Checks how a clip's length is worked out from its WAV headers and how a resource path is turned
 * into a file on disk. Clips are built in memory and parsed through a string stream together with
 * their total size, so a damaged clip is just an edited string. The lookup part puts one-byte
 * files into two temporary folders and asks for them by path, because finding a sound does not
 * depend on its content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "TestFiles.h"
#include "platform/detail/SoundFiles.h"
#include "platform/detail/WavInfo.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

detail::WavInfo Parse(const std::string& bytes) {
    std::istringstream in(bytes);
    return detail::ParseWav(in, bytes.size());
}

TEST(WavInfo, LengthFromHeaders) {
    struct Case {
        const char* name;
        std::string bytes;
        double seconds;
    };
    // 8000 mono frames of 2 bytes make 16000 data bytes. Cutting 8000 off the end leaves 4000
    // frames, or 0.5 s, although the data chunk header still declares 16000.
    std::string full = test::WavBytes(1.0, 8000, 1);
    const Case cases[] = {
        {"mono", test::WavBytes(1.0, 22050, 1), 1.0},
        {"stereo 44.1k", test::WavBytes(0.25, 44100, 2), 0.25},
        {"odd-sized chunk before the data is padded", test::WavBytes(0.5, 8000, 1, 3), 0.5},
        // A file cut short counts only the samples that are there.
        {"truncated", full.substr(0, full.size() - 8000), 0.5},
    };
    for (const auto& c : cases) {
        auto w = Parse(c.bytes);
        ASSERT_TRUE(w.Ok()) << c.name << ": " << w.error;
        EXPECT_NEAR(w.Seconds(), c.seconds, 1e-3) << c.name;
    }
}

TEST(WavInfo, RejectsWhatIsNotAWav) {
    std::string wav = test::WavBytes(0.1);
    std::string noData = wav.substr(0, 36);  // header and format chunk only
    std::string zeroChannels = wav;
    // Offset 22 is the low byte of the channel count, after 12 bytes of RIFF header, 8 of chunk
    // header and 2 of format tag. The high byte is already 0, so the count becomes 0.
    zeroChannels[22] = 0;
    std::string notWave = wav;
    notWave.replace(8, 4, "AVI ");
    for (const std::string& bytes : {std::string(), std::string("hello world, not a sound"), notWave, noData,
                                     zeroChannels, wav.substr(0, 30)}) {
        auto w = Parse(bytes);
        EXPECT_FALSE(w.Ok()) << bytes.size() << " bytes";
        EXPECT_EQ(w.Seconds(), 0.0);
    }
    EXPECT_EQ(detail::ReadWavFile("/nonexistent/zavrik.wav").error, "cannot open");
}

TEST(SoundFiles, ResourcePathsMapToWavFilesInFolderOrder) {
    TempDir a, b;
    test::WriteFile(b.File("sfx_win.wav"), "x");
    test::WriteFile(a.File("bgm_menu.wav"), "x");
    test::WriteFile(b.File("bgm_menu.wav"), "x");
    std::filesystem::create_directories(b.File("sub"));
    test::WriteFile(b.File("sub/deep.wav"), "x");
    std::vector<std::string> folders{a.path, b.path};

    EXPECT_EQ(detail::FindSoundFile(folders, "Sounds/sfx_win"), b.File("sfx_win.wav"));
    // The leading folder also matches in lower case, and a path without it finds the same file.
    EXPECT_EQ(detail::FindSoundFile(folders, "sounds/sfx_win"), b.File("sfx_win.wav"));
    EXPECT_EQ(detail::FindSoundFile(folders, "sfx_win"), b.File("sfx_win.wav"));
    EXPECT_EQ(detail::FindSoundFile(folders, "Sounds/bgm_menu"),
              a.File("bgm_menu.wav"));  // first folder wins
    EXPECT_EQ(detail::FindSoundFile(folders, "Sounds/sub/deep"), b.File("sub/deep.wav"));
    for (const char* missing :
         {"Sounds/nothing", "Sounds/", "", "Sounds/../sfx_win", "/etc/passwd", "Sounds/sub"})
        EXPECT_FALSE(detail::FindSoundFile(folders, missing)) << missing;
}

}  // namespace
}  // namespace zavrik
