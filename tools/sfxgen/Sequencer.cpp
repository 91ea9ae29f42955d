/*
 * Expands the step patterns of a loop into a flat list of notes with time, frequency, gate and
 * velocity. For each track, ExpandTrack lays all bars out as one row of cells, and Sequence then
 * walks that row, looks ahead for holds and picks pitches according to the kind of track. The row
 * is treated as a circle, so holds at its start can belong to a note at its end.
 */
#include "sfxgen/Sequencer.h"

#include <algorithm>
#include <cstdint>

namespace zavrik::sfx {
namespace {

// One cell of a track's expanded step grid.
struct Cell {
    char code = '.';  // step character, or 'n' for a melody note
    int midi = 0;     // melody pitch
    size_t bar = 0;
    double time = 0;      // s from loop start
    double duration = 0;  // s of this step
};

bool IsHold(const Cell& c) {
    return c.code == '-';
}
bool IsRest(const Cell& c) {
    return c.code == '.';
}

// The mask repeats when it is shorter than the loop: with "x." the even bars play, counted from 0.
bool BarPlays(const Track& track, size_t bar) {
    if (track.barMask.empty()) return true;
    return track.barMask[bar % track.barMask.size()] == 'x';
}

std::vector<Cell> ExpandTrack(const Track& track, const MusicRecipe& music) {
    std::vector<Cell> cells;
    const double barSeconds = music.BarSeconds();
    // Runs on across bars, so a melody may be longer or shorter than a bar. It also advances
    // through muted bars, which keeps the melody in place when the track comes back.
    size_t melodyStep = 0;
    for (size_t bar = 0; bar < static_cast<size_t>(music.bars); ++bar) {
        const double barStart = bar * barSeconds;
        const bool plays = BarPlays(track, bar);
        if (track.kind == TrackKind::Melody) {
            const double step = barSeconds / track.stepsPerBar;
            for (int s = 0; s < track.stepsPerBar; ++s, ++melodyStep) {
                const std::string& token = track.notes[melodyStep % track.notes.size()];
                // A muted bar is filled with rests, holds included, so a note from the bar before
                // stops at the bar line.
                Cell c{'.', 0, bar, barStart + s * step, step};
                if (plays) {
                    if (token == "-") {
                        c.code = '-';
                    } else if (token != ".") {
                        c.code = 'n';
                        c.midi = ParseNote(token);
                    }
                }
                cells.push_back(c);
            }
        } else {
            const std::string& pattern = track.steps[bar % track.steps.size()];
            // The step length follows from the pattern's own length, so patterns of one track may
            // divide their bars differently.
            const double step = barSeconds / static_cast<double>(pattern.size());
            for (size_t s = 0; s < pattern.size(); ++s)
                cells.push_back(Cell{plays ? pattern[s] : '.', 0, bar, barStart + s * step, step});
        }
    }
    return cells;
}

double DrumVelocity(char code) {
    switch (code) {
        case 'X':
            return 1.0;
        case 'x':
            return 0.8;
        case 'o':
            return 0.5;
        default:
            return 0.0;
    }
}

// A xorshift step. A state of zero would stay zero for good, so the seed must not be zero.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

// With center 60 the range is 54 to 65: a tone at 72 drops to 60, and one at 48 rises to 60. The
// division truncates toward zero, so the two loops finish what it leaves over.
std::vector<int> VoiceChord(const Chord& chord, int center) {
    std::vector<int> notes;
    for (int interval : chord.intervals) {
        int n = chord.root + interval;
        // Move by octaves into [center - 6, center + 6).
        n += ((center - 6 - n) / 12) * 12;
        while (n < center - 6) n += 12;
        while (n >= center + 6) n -= 12;
        // Tones an octave apart land on the same note here and are kept once, so the result may be
        // shorter than the chord.
        if (std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Past the last interval it starts over an octave higher: for intervals 0, 4, 7 with root 0 and
// octave 4, index 4 gives 72. An index below 1 counts as 1.
int ChordTone(const Chord& chord, int octave, int index) {
    const int count = static_cast<int>(chord.intervals.size());
    const int k = std::max(index, 1) - 1;
    return (octave + 1) * 12 + chord.root + chord.intervals[static_cast<size_t>(k % count)] +
           12 * (k / count);
}

// Notes come out track by track, not sorted by time. MixMusic derives a seed from the position in
// this list, so reordering changes the seeds.
std::vector<SequencedNote> Sequence(const MusicRecipe& music) {
    std::vector<SequencedNote> out;
    for (size_t ti = 0; ti < music.tracks.size(); ++ti) {
        const Track& track = music.tracks[ti];
        const std::vector<Cell> cells = ExpandTrack(track, music);
        const size_t n = cells.size();
        uint32_t rng = 0x5eed1234u + static_cast<uint32_t>(ti) * 7919u;
        for (size_t i = 0; i < n; ++i) {
            const Cell& c = cells[i];
            if (IsRest(c) || IsHold(c)) continue;
            const Chord& chord = music.chords[c.bar % music.chords.size()];

            // Length: this step plus the holds after it, going round the loop if need be.
            double length = c.duration;
            double last = c.duration;
            // The bound k < n ends the walk after one lap.
            for (size_t k = 1; k < n && IsHold(cells[(i + k) % n]); ++k) {
                last = cells[(i + k) % n].duration;
                length += last;
            }
            // Only the last step is shortened: a 0.25 s step with one hold and a track gate of 0.8
            // gives 0.5 - 0.25 * 0.2 = 0.45 s. Drums ignore holds.
            const double gate =
                track.kind == TrackKind::Drum ? c.duration : length - last * (1.0 - track.gate);

            // Maps the remainder 0 to 20000 onto -1 to 1.
            const double jitter = static_cast<double>(NextRandom(rng) % 20001) / 10000.0 - 1.0;
            const double base = track.kind == TrackKind::Drum ? DrumVelocity(c.code) : 1.0;
            const double velocity = std::clamp(base * (1.0 + track.humanize * jitter), 0.0, 1.0);

            std::vector<int> pitches;
            switch (track.kind) {
                case TrackKind::Drum:
                    pitches = {track.drumNote};
                    break;
                case TrackKind::Chord:
                    pitches = VoiceChord(chord, track.center);
                    break;
                case TrackKind::Tones:
                    pitches = {ChordTone(chord, track.octave, c.code - '0')};
                    break;
                case TrackKind::Melody:
                    pitches = {c.midi};
                    break;
            }
            for (int p : pitches) {
                SequencedNote s;
                s.track = ti;
                s.note.time = c.time;
                s.note.freq = NoteFrequency(p);
                s.note.gate = gate;
                s.note.velocity = velocity;
                s.note.instrument = track.instrument;
                out.push_back(s);
            }
        }
    }
    return out;
}

}  // namespace zavrik::sfx
