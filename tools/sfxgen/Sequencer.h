#pragma once
// Turns a music loop's tracks (step patterns over the bar chords) into timed note events.

#include <vector>

#include "sfxgen/Recipe.h"

namespace zavrik::sfx {

struct SequencedNote {
    size_t track = 0;  // index into MusicRecipe::tracks
    NoteEvent note;
};

// Every note of one pass through the loop, with times in [0, LoopSeconds()). Patterns are read as a
// circle: a hold at the very start of the loop lengthens the last note of the loop, so a note can
// ring across the seam.
std::vector<SequencedNote> Sequence(const MusicRecipe& music);

// MIDI notes of a chord voiced close around `center` (each tone within a tritone of it), ascending.
std::vector<int> VoiceChord(const Chord& chord, int center);

// MIDI note of chord tone `index` (1 = root) stacked upward from the root in `octave`.
int ChordTone(const Chord& chord, int octave, int index);

}  // namespace zavrik::sfx
