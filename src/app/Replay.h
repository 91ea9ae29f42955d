#pragma once
// Playing a recorded game back headless: `zavrik --replay FILE` and `zavrik-tool replay FILE`.
// The replay starts from the recorded profile in a scratch folder of its own (the player's data is
// never touched), steps each recorded frame with its recorded real seconds and input, and compares
// the state after every frame with the recording.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplaySession.h"

namespace zavrik {

struct ReplayOutcome {
    enum class Status { Same, Diverged, BadFile, CannotStart };
    Status status = Status::Same;
    int64_t frames = 0;  // frames in the recording
    int64_t played = 0;  // frames that agreed
    std::optional<ReplayDivergence> divergence;
    std::vector<std::string> differences;  // what differs from the recorded game (table, version)
    std::string error;                     // BadFile, CannotStart

    // One paragraph for the terminal.
    std::string Text() const;
    // 0 the same state frame for frame, 1 a divergence or a game that cannot start, 2 a bad file.
    int ExitCode() const;
};

ReplayOutcome PlayReplayFile(const std::string& path, const std::vector<std::string>& assetDirs);
ReplayOutcome PlayReplay(const Replay& replay, const std::vector<std::string>& assetDirs);

// `zavrik --replay FILE`: plays it and prints the outcome.
int RunReplay(const AppOptions& options, std::ostream& out);

}  // namespace zavrik
