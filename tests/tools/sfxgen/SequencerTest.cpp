// Music loops: patterns into notes, chord voicing, and the seam where the loop's end meets its start.

#include "sfxgen/Sequencer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sfxgen/Renderer.h"

namespace zavrik::sfx {
namespace {

std::shared_ptr<const Instrument> Beep(double release = 0.01) {
    auto inst = std::make_shared<Instrument>();
    LayerSpec layer;
    layer.wave = Wave::Sine;
    layer.env = EnvelopeShape{0.001, 0.0, 1.0, release};
    inst->layers.push_back(layer);
    return inst;
}

// 120 bpm, 4/4: one bar is 2 s.
MusicRecipe OneTrack(Track track, int bars = 1) {
    MusicRecipe m;
    m.bpm = 120;
    m.bars = bars;
    m.chords = {ParseChord("C"), ParseChord("Am")};
    track.instrument = track.instrument ? track.instrument : Beep();
    track.humanize = 0;
    m.tracks.push_back(track);
    return m;
}

TEST(Sequencer, DrumStepsGiveTimesAndVelocities) {
    Track t;
    t.kind = TrackKind::Drum;
    t.steps = {"X.x.", "..o."};
    t.barMask = "xx.";  // third bar silent
    const auto notes = Sequence(OneTrack(t, 3));
    ASSERT_EQ(notes.size(), 3u);
    const double times[] = {0.0, 1.0, 3.0}, vels[] = {1.0, 0.8, 0.5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(notes[i].note.time, times[i], 1e-9);
        EXPECT_NEAR(notes[i].note.velocity, vels[i], 1e-9);
    }
}

TEST(Sequencer, HoldsCarryAcrossTheLoopSeam) {
    // Four melody steps of 0.5 s: the leading hold belongs to the C5 that starts at step 2.
    Track t;
    t.kind = TrackKind::Melody;
    t.stepsPerBar = 4;
    t.gate = 0.5;
    t.notes = {"-", ".", "C5", "-"};
    const auto notes = Sequence(OneTrack(t));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].note.time, 1.0, 1e-9);
    EXPECT_NEAR(notes[0].note.gate, 1.25, 1e-9);  // two full steps and half of the last
    EXPECT_NEAR(notes[0].note.freq, NoteFrequency(72), 1e-9);
}

TEST(Sequencer, ChordsAndChordTonesFollowTheBar) {
    EXPECT_EQ(VoiceChord(ParseChord("C"), 64), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(VoiceChord(ParseChord("G"), 64), (std::vector<int>{59, 62, 67}));
    const Chord am = ParseChord("Am");
    EXPECT_EQ(ChordTone(am, 2, 1), 45);
    EXPECT_EQ(ChordTone(am, 2, 3), 52);
    EXPECT_EQ(ChordTone(am, 2, 4), 57);

    Track t;
    t.kind = TrackKind::Tones;
    t.octave = 3;
    t.steps = {"1.3."};
    const auto notes = Sequence(OneTrack(t, 2));  // bars over C, then Am
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_NEAR(notes[0].note.freq, NoteFrequency(48), 1e-9);  // C3
    EXPECT_NEAR(notes[1].note.freq, NoteFrequency(55), 1e-9);  // G3
    EXPECT_NEAR(notes[2].note.freq, NoteFrequency(57), 1e-9);  // A3
    EXPECT_NEAR(notes[3].note.freq, NoteFrequency(64), 1e-9);  // E4
}

TEST(LoopMix, ANoteRingingPastTheEndIsHeardAtTheStart) {
    // One note on the last step with a long release: its tail must wrap onto the loop's head,
    // sample for sample as it would sound when the loop repeats.
    Track t;
    t.kind = TrackKind::Drum;
    t.steps = {"...x"};
    t.instrument = Beep(0.8);
    const MusicRecipe music = OneTrack(t);
    const std::vector<float> loop = MixMusic(music, kSampleRate);
    const size_t frames = loop.size() / 2;
    ASSERT_EQ(frames, static_cast<size_t>(2 * kSampleRate));

    const auto notes = Sequence(music);
    ASSERT_EQ(notes.size(), 1u);
    const std::vector<float> note = RenderNote(*t.instrument, notes[0].note.freq, notes[0].note.gate,
                                               notes[0].note.velocity, kSampleRate, 0);
    const size_t start = frames * 3 / 4;
    ASSERT_GT(start + note.size(), frames + 1000);
    for (size_t k : {size_t{10}, size_t{500}, size_t{5000}}) {
        const float expected = note[frames - start + k];
        EXPECT_NEAR(loop[2 * k], expected, 1e-6) << k;
        EXPECT_NEAR(loop[2 * k + 1], expected, 1e-6) << k;
    }
}

TEST(LoopMix, RoomAndEchoRingAcrossTheSeam) {
    // A short note near the end sent to the room and the echo: the start of the loop, which has no
    // note of its own, carries their tail, at about the level the end of the loop had.
    Track t;
    t.kind = TrackKind::Drum;
    t.steps = {"......x."};
    t.reverb = 1.0;
    t.echo = 0.5;
    t.instrument = Beep(0.05);
    MusicRecipe music = OneTrack(t);
    music.echoBeats = 0.5;
    const std::vector<float> loop = MixMusic(music, kSampleRate);
    const size_t frames = loop.size() / 2;
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t f = from; f < from + count; ++f)
            sum += loop[2 * f] * loop[2 * f] + loop[2 * f + 1] * loop[2 * f + 1];
        return std::sqrt(sum / (2.0 * count));
    };
    const size_t window = kSampleRate / 50;
    const double tail = rms(frames - window, window), head = rms(0, window);
    EXPECT_GT(head, 1e-4);
    EXPECT_GT(head, tail / 3);
    EXPECT_LT(head, tail * 3);
}

}  // namespace
}  // namespace zavrik::sfx
