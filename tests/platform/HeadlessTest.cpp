/*
 * Checks the windowless, soundless versions of the audio device and the renderer. The device finds
 * clips as WAV files in the folders it is given and hands out handles; its sources play them on
 * simulated time that moves on through Update alone, so the tests step the clock instead of
 * waiting. The renderer works out text sizes by formula, takes a texture's size from its PNG
 * header and keeps the presented draw list for inspection.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/NullAudioDevice.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

class NullAudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteFile(dir.File("sfx_win.wav"), test::WavBytes(0.5));
        // Has RIFF and WAVE where a WAV file has them but no valid chunks after, so the file is
        // found by name and then fails to parse.
        test::WriteFile(dir.File("broken.wav"), "RIFF....WAVEnonsense");
    }
    TempDir dir;
    NullAudioDevice device{{dir.path}};
};

TEST_F(NullAudioDeviceTest, LoadsClipsWithTheirLengths) {
    log::Capture logs;
    ClipHandle win = device.LoadClip("Sounds/sfx_win");
    ASSERT_NE(win, 0u);
    EXPECT_NEAR(device.ClipLength(win), 0.5f, 1e-3f);
    EXPECT_EQ(device.LoadClip("Sounds/sfx_win"), win);

    // A missing clip is silence with one warning naming it, however often it is asked for.
    EXPECT_EQ(device.LoadClip("Sounds/sfx_missing"), 0u);
    EXPECT_EQ(device.LoadClip("Sounds/sfx_missing"), 0u);
    EXPECT_TRUE(logs.Contains("Sounds/sfx_missing"));
    // The first and last positions agree only if the name was logged once, so the second failed
    // load added no message.
    EXPECT_EQ(logs.Text().find("sfx_missing"), logs.Text().rfind("sfx_missing")) << logs.Text();
    EXPECT_EQ(logs.Text().find("rror"), std::string::npos) << "a warning, not an error: " << logs.Text();

    EXPECT_EQ(device.LoadClip("Sounds/broken"), 0u);
    EXPECT_TRUE(logs.Contains("broken.wav"));
    // 0 is what a failed load returns and 999 was never handed out; both count as clips of no
    // length.
    EXPECT_EQ(device.ClipLength(0), 0.0f);
    EXPECT_EQ(device.ClipLength(999), 0.0f);
}

TEST_F(NullAudioDeviceTest, OneShotEndsAfterItsLengthAndLoopsPlayOn) {
    ClipHandle win = device.LoadClip("Sounds/sfx_win");
    auto shot = device.CreateSource();
    auto loop = device.CreateSource();
    shot->SetClip(win);
    loop->SetClip(win);
    loop->SetLoop(true);
    shot->Play();
    loop->Play();
    EXPECT_EQ(device.PlayingCount(), 2u);

    // 0.45 s leaves the 0.5 s clip still playing; the next step brings the total to 0.55 s, past
    // its end.
    device.Update(0.45f);
    EXPECT_TRUE(shot->IsPlaying());
    device.Update(0.1f);
    EXPECT_FALSE(shot->IsPlaying());
    for (int i = 0; i < 10; ++i) device.Update(0.5f);
    EXPECT_TRUE(loop->IsPlaying());

    // Play again restarts from the beginning.
    shot->Play();
    // Had the second Play not restarted the clip, 0.3 + 0.3 = 0.6 s would be past its 0.5 s; after
    // the restart only 0.3 s have been played.
    device.Update(0.3f);
    shot->Play();
    device.Update(0.3f);
    EXPECT_TRUE(shot->IsPlaying());
}

TEST_F(NullAudioDeviceTest, WhatStopsOrPreventsPlayback) {
    ClipHandle win = device.LoadClip("Sounds/sfx_win");
    // AddClip registers a clip by name and length, with no file behind it.
    ClipHandle other = device.AddClip("Sounds/other", 2.0f);
    auto s = device.CreateSource();

    s->Play();  // no clip
    EXPECT_FALSE(s->IsPlaying());

    s->SetClip(win);
    s->Play();
    s->SetClip(win);  // the same clip keeps playing
    EXPECT_TRUE(s->IsPlaying());
    s->SetClip(other);
    EXPECT_FALSE(s->IsPlaying());

    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    // While disabled, a source ignores Play.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    s->SetEnabled(true);
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());

    // A volume above 1 is clamped to 1.
    s->SetVolume(3.0f);
    EXPECT_EQ(s->GetVolume(), 1.0f);
}

TEST(NullAudioDevice, SourcesMayOutliveTheDevice) {
    // Declared outside the block so that the device is destroyed first, while the source is
    // playing.
    std::unique_ptr<IAudioSource> s;
    {
        NullAudioDevice device{{}};
        s = device.CreateSource();
        s->SetClip(device.AddClip("Sounds/x", 1.0f));
        s->Play();
    }
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
}

TEST(HeadlessRenderer, MeasuresTextByCodePointsAndLines) {
    HeadlessRenderer r;
    struct Case {
        const char* text;
        float size;
        Vec2 expected;
    };
    const Case cases[] = {
        {"", 20, {0, 0}},
        {"Hello", 20, {55, 24}},
        {"h\xC3\xA9llo", 20, {55, 24}},  // é is one character in two bytes
        {"ab\nabcd", 10, {22, 24}},
    };
    for (const auto& c : cases) {
        Vec2 m = r.MeasureText(c.text, c.size, false);
        EXPECT_NEAR(m.x, c.expected.x, 1e-4f) << c.text;
        EXPECT_NEAR(m.y, c.expected.y, 1e-4f) << c.text;
    }
}

TEST(HeadlessRenderer, LoadsPngSizesAndRejectsOtherFiles) {
    TempDir dir;
    // The length is passed because the header contains zero bytes, which would end a plain C
    // string. Width and height are big-endian: 00 00 01 00 is 256, 00 00 00 40 is 64.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x00\0\0\0\x40", 24);
    png += std::string(13, '\0');
    test::WriteFile(dir.File("atlas.png"), png);
    test::WriteFile(dir.File("fake.png"), "not a png at all, just words");

    HeadlessRenderer r;
    log::Capture logs;
    int w = 0, h = 0;
    TextureHandle t = r.LoadTexture(dir.File("atlas.png"), w, h);
    EXPECT_NE(t, 0u);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 64);
    w = h = -1;
    EXPECT_EQ(r.LoadTexture(dir.File("fake.png"), w, h), 0u);
    EXPECT_EQ(r.LoadTexture(dir.File("none.png"), w, h), 0u);
    EXPECT_EQ(w, -1);  // untouched on failure
    EXPECT_TRUE(logs.Contains("fake.png"));
    EXPECT_TRUE(logs.Contains("none.png"));
}

TEST(HeadlessRenderer, KeepsTheLastFrame) {
    HeadlessRenderer r({300, 200});
    DrawList list;
    Sprite missing;
    missing.placeholder = true;
    list.AddQuad(0, 0, &missing, 0, 0, 10, 10, Color::White());
    list.AddText(1, 0, TextRun{"Go"});
    r.Present(list);
    // Present must have kept its own copy, since the caller's list is emptied before the checks.
    list.Clear();
    ASSERT_EQ(r.LastList().commands.size(), 2u);
    EXPECT_EQ(r.LastList().commands[0].texture, kPlaceholderTexture);
    EXPECT_EQ(r.LastList().texts[0].text, "Go");
    EXPECT_EQ(r.FrameCount(), 1);
    EXPECT_EQ(r.ScreenSize(), Vec2(300, 200));
}

}  // namespace
}  // namespace zavrik
