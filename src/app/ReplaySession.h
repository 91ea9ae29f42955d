#pragma once
// Recording a game into a replay file and playing one back in a world (app/ReplayFile.h holds the
// file). Both sides read the wall clock from the recording's start plus the real seconds stepped, so
// that every date rule sees the same "now" in the replay as in the game.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/ReplayFile.h"
#include "battle/PromptAnswerLog.h"
#include "engine/DateTime.h"
#include "engine/World.h"

namespace zavrik {

// The digest of what a frame left in `world`.
ReplayDigest DigestWorld(World& world);

// The tuning table's text, hashed (0 when the table cannot be read).
uint64_t ShippedTableHash(const Resources& resources);

// "Now" = the start plus the real seconds the world has stepped.
class SteppedClock final : public IWallClock {
  public:
    SteppedClock(World& world, DateTime localStart, int utcOffsetMinutes)
        : world_(world), start_(localStart), offsetMinutes_(utcOffsetMinutes) {}
    DateTime Now() const override;
    DateTime UtcNow() const override;

  private:
    World& world_;
    DateTime start_;
    int offsetMinutes_;
};

// Writes every frame of its world to the file: a world service for the life of the game.
class ReplayRecorder final : public PromptAnswerLog {
  public:
    // Opens the file and writes the header; `error` when it cannot be created.
    ReplayRecorder(World& world, const std::string& path, const ReplayHeader& header, std::string& error);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void Answered(uint64_t serial, bool accept) override { frame_.answers.push_back({serial, accept}); }
    int64_t frames() const { return frames_; }

  private:
    World& world_;
    std::ofstream out_;
    ReplayFrame frame_;
    int64_t frames_ = 0;
    int preHook_ = 0, postHook_ = 0;
};

// Called by the boot once the data folder and the asset roots are set and before any service starts
// (`options.record` names the file): reads the profile as it is now, puts the stepped clock in the
// world and starts the recorder. False with `error` when the file cannot be written.
bool StartRecording(World& world, const AppOptions& options, std::string& error);

// Where a replay stopped agreeing with its recording.
struct ReplayDivergence {
    int64_t frame = 0;  // counted from 0
    std::string what;
};

// A replay being played in a world: a world service. Before each frame the player hands it the
// frame's pointer events (PushInput); the answers are given in the frame by the behaviour that stands
// where the autopilot stood (StartReplayAnswers); after the frame its state is compared.
class ReplayPlayback {
  public:
    ReplayPlayback(World& world, const Replay& replay);
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // Queues the pointer events of the next frame; false when every frame was played or the replay
    // diverged.
    bool PushInput();
    const ReplayFrame* Current() const;
    void Diverge(std::string what);

    int64_t played() const { return next_; }
    const std::optional<ReplayDivergence>& divergence() const { return divergence_; }

  private:
    World& world_;
    const Replay& replay_;
    int64_t next_ = 0;
    int hook_ = 0;
    std::optional<ReplayDivergence> divergence_;
};

// Called by the boot where it would put the autopilot, when a recording of the autopilot's game is
// played back: a behaviour that gives the recorded answers.
void StartReplayAnswers(World& world);

}  // namespace zavrik
