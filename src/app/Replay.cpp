/*
 * Plays a recording through a normal GameSession and reports whether the state stays the same. The
 * header is turned back into options, a screen size, a clock and a scratch profile, and the
 * playback then feeds the world one recorded frame at a time. Differences in table or version are
 * noted before the boot but do not stop the run. The outcome carries the result to the text and
 * the exit code.
 */
#include "app/Replay.h"

#include <filesystem>
#include <iostream>
#include <random>

#include <fmt/format.h>

#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "engine/Files.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/NullAudioDevice.h"
#include "platform/headless/NullHaptics.h"
#include "publisher/AppUtils.h"

namespace zavrik {
namespace {

// The recorded screen, no sound, and frames stepped by the replay itself.
class ReplayPlatform final : public AppPlatform {
  public:
    explicit ReplayPlatform(Vec2 screen) : renderer_(screen) {}
    PlatformServices Services() override {
        PlatformServices s;
        s.renderer = &renderer_;
        s.audio = &audio_;
        s.haptics = &haptics_;
        return s;
    }
    Vec2 ScreenSize() const override { return renderer_.ScreenSize(); }
    // GameSession::Run would end at once on this platform; PlayReplay calls the world's Step
    // itself and presents no frame.
    std::optional<float> BeginFrame(Input&) override { return std::nullopt; }
    void EndFrame(const DrawList&) override {}

  private:
    HeadlessRenderer renderer_;
    NullAudioDevice audio_;
    NullHaptics haptics_;
};

// The random number in the name makes it unlikely that two replays share a folder. A failed
// removal is ignored, because the destructor must not throw.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::random_device rd;
        path = (std::filesystem::temp_directory_path() / fmt::format("zavrik-replay-{:x}", rd())).string();
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

// The two failures return at once with `error`. The other outcomes also list the differences, even
// when the states agreed.
std::string ReplayOutcome::Text() const {
    std::string s;
    switch (status) {
        case Status::BadFile:
            return "The replay file cannot be used: " + error + "\n";
        case Status::CannotStart:
            return "The replay cannot start the game: " + error + "\n";
        case Status::Same:
            s = fmt::format("replay: {} frames, the same state frame for frame\n", frames);
            break;
        case Status::Diverged:
            // Status Diverged requires `divergence` to be set, as PlayReplay ensures.
            s = fmt::format("replay: diverges at frame {} of {}: {}\n", divergence->frame, frames,
                            divergence->what);
            break;
    }
    for (const std::string& d : differences) s += "  " + d + "\n";
    if (status == Status::Diverged && differences.empty())
        s += "  the game's version and tuning table are the recorded ones: the game does not repeat itself "
             "(a fault worth a report, with this file)\n";
    return s;
}

int ReplayOutcome::ExitCode() const {
    switch (status) {
        case Status::Same:
            return 0;
        case Status::BadFile:
            return 2;
        default:
            return 1;
    }
}

ReplayOutcome PlayReplayFile(const std::string& path, const std::vector<std::string>& assetDirs) {
    ReplayOutcome outcome;
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) {
        outcome.status = ReplayOutcome::Status::BadFile;
        outcome.error = path + " cannot be read";
        return outcome;
    }
    ReplayReadResult r = ReadReplay(*text);
    if (!r.replay) {
        outcome.status = ReplayOutcome::Status::BadFile;
        outcome.error = path + ", " + r.error;
        return outcome;
    }
    return PlayReplay(*r.replay, assetDirs);
}

// The scratch folder, the options and the platform are declared before the session and so outlive
// it. The folder is removed only after the world has gone, on the early returns too.
ReplayOutcome PlayReplay(const Replay& replay, const std::vector<std::string>& assetDirs) {
    ReplayOutcome outcome;
    const ReplayHeader& h = replay.header;
    outcome.frames = int64_t(replay.frames.size());
    ScratchFolder scratch;
    // With an empty recorded profile no file is written, and the game starts from an empty data
    // folder.
    if (!h.profile.empty()) {
        std::string err = files::WriteAtomic(scratch.path + "/user.dino", h.profile);
        if (!err.empty()) {
            outcome.status = ReplayOutcome::Status::CannotStart;
            outcome.error = "the recorded profile cannot be written: " + err;
            return outcome;
        }
    }
    AppOptions o;
    o.headless = true;
    o.bot = h.bot;
    o.botSkill = h.botSkill;
    o.developer = h.developer;
    o.scene = h.scene;
    o.seed = h.seed;
    o.mute = true;
    o.dataDir = scratch.path;
    o.assetDirs = assetDirs;
    // Nothing here opens "-" as a file. It only has to be non-empty, so that Boot takes a bot's
    // answers from the recording.
    o.replay = "-";
    o.width = h.width, o.height = h.height;

    ReplayPlatform platform(Vec2{float(h.width), float(h.height)});
    {
        GameSession session(o, platform);
        World& w = session.world();
        // Boot sets the same roots again; they are needed here already to hash the tuning table.
        w.resources() = GameSession::AssetRoots(o);
        if (uint64_t table = ShippedTableHash(w.resources()); table != h.tableHash)
            outcome.differences.push_back(fmt::format(
                "the tuning table is another one (recorded {:016x}, here {:016x})", h.tableHash, table));
        if (Tovra::AppUtils::GetVersionText() != h.version)
            outcome.differences.push_back(fmt::format("the game is another version (recorded {}, here {})",
                                                      h.version, Tovra::AppUtils::GetVersionText()));
        // The recorded clock and the playback are put in the world before Boot, so the start of
        // the services already runs with them.
        w.Add<IWallClock>(
            std::make_unique<SteppedClock>(w, DateTime::FromUnixMilliseconds(h.clockMs), h.utcOffsetMinutes));
        auto& playback = w.Emplace<ReplayPlayback>(w, replay);
        std::string error;
        if (!session.Boot(error)) {
            outcome.status = ReplayOutcome::Status::CannotStart;
            outcome.error = error;
            return outcome;
        }
        while (playback.PushInput()) w.Step(playback.Current()->dt);
        // The results are copied out while the session lives, because the playback belongs to its
        // world.
        outcome.played = playback.played();
        outcome.divergence = playback.divergence();
    }
    // Only a divergence decides the status: another version whose states all agree still counts as
    // Same.
    outcome.status = outcome.divergence ? ReplayOutcome::Status::Diverged : ReplayOutcome::Status::Same;
    return outcome;
}

// Only a file that cannot be used is reported on the error stream; a divergence or a failed start
// goes to `out` like a success.
int RunReplay(const AppOptions& options, std::ostream& out) {
    ReplayOutcome outcome = PlayReplayFile(options.replay, options.assetDirs);
    (outcome.ExitCode() == 2 ? std::cerr : out) << outcome.Text();
    return outcome.ExitCode();
}

}  // namespace zavrik
