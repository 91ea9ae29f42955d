#pragma once
// A recorded game: what it started from (seed, screen, wall clock, profile, the tuning table's hash
// and the game's version) and, frame by frame, what went into it (the frame's real seconds, the
// pointer events the frame took, the answers given to the run's questions without a press on the
// screen) and a digest of the state the frame left. `zavrik --record FILE` writes one, `zavrik
// --replay FILE` and `zavrik-tool replay FILE` play it back.
//
// The file is text, one record a line:
//     zavrik-replay 1
//     version 1.0
//     table 9f0c2a4d11e07b3a          the tuning table's text, hashed
//     seed 7
//     options bot 1 skill 0.85 developer 0 scene GamePlay
//     screen 540 960
//     clock 1767268800000 60          local wall clock at the start (ms since 1970), UTC offset (min)
//     profile 1234                    followed by that many bytes and a newline (0: a new player)
//     p down 0 270 480                a pointer event of the next frame: type, id, x, y
//     a 3 1                           an answer to the question with that serial (1 accept, 0 decline)
//     f 0.0166666675 1a2b3c4d 5e6f7a8b 9c0d1e2f 3a4b5c6d     a frame: dt and the state digest
//     end 3600                        the number of frames
// The reader checks every line; a bad file gives the line number and what is wrong with it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"

namespace zavrik {

// The state a frame left, in parts so a divergence can name what went apart.
struct ReplayDigest {
    static constexpr int kParts = 4;
    static constexpr std::array<const char*, kParts> kPartNames = {
        "the clock and the random stream", "the run (level, experience, hearts, the player's place)",
        "the field (enemies, pickups)", "the profile (gold, kills, stage)"};
    std::array<uint32_t, kParts> parts{};
    bool operator==(const ReplayDigest&) const = default;
};

struct ReplayAnswer {
    uint64_t serial = 0;
    bool accept = false;
};

struct ReplayFrame {
    float dt = 0;
    std::vector<PointerEvent> events;   // taken at the start of the frame
    std::vector<ReplayAnswer> answers;  // given during the frame
    ReplayDigest digest;
};

struct ReplayHeader {
    std::string version;
    uint64_t tableHash = 0;
    uint64_t seed = 1;
    bool bot = false;
    float botSkill = 0.85f;
    bool developer = false;
    std::string scene = "GamePlay";
    int width = 540, height = 960;
    int64_t clockMs = 0;
    int utcOffsetMinutes = 0;
    std::string profile;  // the profile's text at the start; empty: a new player
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
};

// Writing. The header first, then one frame at a time (a game that stops without its end line still
// leaves every finished frame readable up to that point).
std::string ReplayHeaderText(const ReplayHeader& header);
std::string ReplayFrameText(const ReplayFrame& frame);
std::string ReplayEndText(int64_t frames);

struct ReplayReadResult {
    std::optional<Replay> replay;
    std::string error;  // "line N: ..." when the text is not a whole recording
};
ReplayReadResult ReadReplay(std::string_view text);

// FNV-1a, 64 bits: the table's hash and the digest's building block.
uint64_t HashBytes(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace zavrik
