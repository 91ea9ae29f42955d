/*
 * Turns pitch names and chord symbols into semitone numbers, and semitone numbers into hertz. Note
 * and chord parsing share one reader for the letter and accidental, then interpret the rest as an
 * octave or a chord quality. Malformed text ends in std::invalid_argument.
 */
#include "sfxgen/Note.h"

#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>

namespace zavrik::sfx {
namespace {

// Reads a letter and an optional accidental at the front of text; returns the pitch class and how many
// characters it used.
std::pair<int, size_t> ReadPitchClass(const std::string& text) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty()) throw std::invalid_argument("empty pitch");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad pitch letter in \"" + text + "\"");
    int pc = kLetters[letter - 'A'];
    size_t used = 1;
    if (text.size() > 1 && text[1] == '#') {
        pc += 1;
        used = 2;
    } else if (text.size() > 1 && text[1] == 'b') {
        pc -= 1;
        used = 2;
    }
    // Adding 12 keeps the remainder non-negative: "Cb" gives -1 and wraps to 11, "B#" gives 12 and
    // wraps to 0.
    return {(pc + 12) % 12, used};
}

}  // namespace

int ParseNote(const std::string& name) {
    const auto [pc, used] = ReadPitchClass(name);
    const std::string octaveText = name.substr(used);
    // Two characters cover "-1" to "99" and keep the octave sum below small; the final range check
    // rejects what MIDI cannot hold.
    if (octaveText.empty() || octaveText.size() > 2) throw std::invalid_argument("bad note \"" + name + "\"");
    int octave = 0;
    bool negative = false;
    size_t i = 0;
    if (octaveText[0] == '-') {
        negative = true;
        i = 1;
    }
    // A lone "-" has no digits and would otherwise pass as octave 0.
    if (i >= octaveText.size()) throw std::invalid_argument("bad note \"" + name + "\"");
    for (; i < octaveText.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(octaveText[i])))
            throw std::invalid_argument("bad note \"" + name + "\"");
        octave = octave * 10 + (octaveText[i] - '0');
    }
    if (negative) octave = -octave;
    // Letter and accidental are read as a pitch class, so "Cb4" and "B#3" need the octave fix-up.
    int midi = (octave + 1) * 12 + pc;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // "Cb4" wraps to 11 and gives 71, an octave too high; minus 12 makes it 59, the same as "B3".
    // "B#3" gives 48 and is raised to 60, the same as "C4".
    if (letter == 'C' && used == 2 && name[1] == 'b') midi -= 12;
    if (letter == 'B' && used == 2 && name[1] == '#') midi += 12;
    if (midi < 0 || midi > 127) throw std::invalid_argument("note out of range \"" + name + "\"");
    return midi;
}

double NoteFrequency(double midi) {
    // Accepts fractional numbers, so pitches between keys work: 69 gives 440, 81 gives 880.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

Chord ParseChord(const std::string& symbol) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},        {"dim", {0, 3, 6}},    {"aug", {0, 4, 8}},
        {"sus2", {0, 2, 7}},       {"sus4", {0, 5, 7}},     {"6", {0, 4, 7, 9}},   {"m6", {0, 3, 7, 9}},
        {"7", {0, 4, 7, 10}},      {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"add9", {0, 4, 7, 14}},
        {"m9", {0, 3, 7, 10, 14}},
    };
    const auto [pc, used] = ReadPitchClass(symbol);
    // The whole remainder must match, case included: "Am7" leaves "m7" and yields root 9 with 0,
    // 3, 7, 10.
    const auto it = kQualities.find(symbol.substr(used));
    if (it == kQualities.end()) throw std::invalid_argument("unknown chord \"" + symbol + "\"");
    return Chord{pc, it->second};
}

}  // namespace zavrik::sfx
