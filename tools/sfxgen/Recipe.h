#pragma once
// Clip descriptions: the shared instrument list, one-shot effects (timed note events) and music
// loops (tempo, chords per bar, tracks of step patterns). Read from a JSON recipe file; see
// assets/sounds/recipes.json for the format.

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sfxgen/Instrument.h"
#include "sfxgen/Note.h"

namespace zavrik::sfx {

// A malformed recipe; the message names the clip or instrument and the field.
class RecipeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct NoteEvent {
    double time = 0;      // s from clip start
    double freq = 440;    // Hz
    double gate = 0.1;    // s held
    double velocity = 1;  // 0..1
    std::shared_ptr<const Instrument> instrument;
};

struct EffectRecipe {
    std::vector<NoteEvent> events;
    double reverb = 0;  // send level into the room
    double room = 0.5, damping = 0.5;
    double length = 0;  // s; 0 = until the sound has died away
    double maxLength = 1.5;
    double drive = 0;  // dB pushed into the peak limiter
};

enum class TrackKind {
    Drum,    // steps: 'X' accent, 'x' hit, 'o' soft hit, anything else a rest
    Chord,   // steps: 'x' plays the bar's chord, '-' holds, '.' rests
    Tones,   // steps: '1'..'9' play that chord tone counted up from the root, '-' holds, '.' rests
    Melody,  // notes: one token per step, a pitch name, "-" (hold) or "." (rest)
};

struct Track {
    std::string name;
    TrackKind kind = TrackKind::Drum;
    std::shared_ptr<const Instrument> instrument;
    std::vector<std::string> steps;  // one pattern per bar, cycled; spaces and '|' are ignored
    std::vector<std::string> notes;  // melody tokens, cycled over the whole loop
    int stepsPerBar = 8;             // melody grid
    int octave = 4;                  // tones: octave of the chord root
    int center = 64;                 // chords: MIDI note the voicing gathers around
    int drumNote = 60;               // drums: pitch handed to the instrument
    double gain = 1, pan = 0, reverb = 0, echo = 0;
    double gate = 0.9;       // fraction of the last step a note sounds
    double humanize = 0.05;  // random velocity spread
    std::string barMask;     // 'x' plays, '.' silent, cycled over bars; empty = every bar
};

struct MusicRecipe {
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 8;
    std::vector<Chord> chords;  // one per bar, cycled
    std::vector<Track> tracks;
    double room = 0.7, damping = 0.5, width = 1.0;
    double echoBeats = 0.75, echoFeedback = 0.35, echoTone = 3000;
    double drive = 1.5;  // dB pushed into the peak limiter

    double BarSeconds() const { return beatsPerBar * 60.0 / bpm; }
    double LoopSeconds() const { return bars * BarSeconds(); }
};

struct ClipRecipe {
    std::string name;
    bool isMusic = false;
    EffectRecipe effect;  // when !isMusic
    MusicRecipe music;    // when isMusic
};

struct RecipeBook {
    std::map<std::string, std::shared_ptr<const Instrument>> instruments;
    std::vector<ClipRecipe> clips;  // in file order

    const ClipRecipe* Find(const std::string& name) const;
};

// Throws RecipeError.
RecipeBook ParseRecipes(const std::string& jsonText);
RecipeBook LoadRecipes(const std::filesystem::path& path);

}  // namespace zavrik::sfx
