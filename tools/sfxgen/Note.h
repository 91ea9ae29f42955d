#pragma once
// Pitch names ("C4", "F#5", "Bb3"; A4 = 440 Hz) and chord symbols ("Am", "Fmaj7", "Gsus4").

#include <string>
#include <vector>

namespace zavrik::sfx {

// MIDI note number of a pitch name; throws std::invalid_argument for anything else.
int ParseNote(const std::string& name);

// Equal-tempered frequency in Hz of a MIDI note number.
double NoteFrequency(double midi);

struct Chord {
    int root = 0;                // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root, ascending, starting with 0
};

// Root letter, optional '#' or 'b', then one of: "" (major), "m", "dim", "aug", "sus2", "sus4", "6",
// "m6", "7", "maj7", "m7", "add9", "m9". Throws std::invalid_argument.
Chord ParseChord(const std::string& symbol);

}  // namespace zavrik::sfx
