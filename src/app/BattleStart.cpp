#include "app/BattleStart.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "battle/GamePlaySceneBuilder.h"

namespace zavrik {
namespace {

constexpr double kRunLimitSeconds = 1800;  // a bot run longer than half an hour is stopped

// A fresh folder for a bot profile, removed with the object.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::random_device rd;
        path = (std::filesystem::temp_directory_path() / fmt::format("zavrik-bot-{}", rd())).string();
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

GamePlayController* StartBattleScene(World& world, AppContent& content, std::string& error) {
    if (content.modelsLoaded) world.Provide<anim::ModelLibrary>(&content.models);
    return BuildGamePlayScene(world, error);
}

int RunBot(const AppOptions& options, std::ostream& out) {
    std::unique_ptr<ScratchFolder> scratch;
    AppOptions o = options;
    if (o.dataDir.empty()) {
        scratch = std::make_unique<ScratchFolder>();
        o.dataDir = scratch->path;
    }
    for (int i = 0; i < o.runs; ++i) {
        AppOptions run = o;
        run.seed = o.seed + uint64_t(i);
        auto platform = MakeHeadlessPlatform(run);
        GameSession session(run, *platform);
        std::string error;
        if (!session.Boot(error)) {
            std::cerr << error << "\n";
            return 1;
        }
        World& w = session.world();
        auto* bot = w.FindObjectOfType<BattleAutopilot>();
        auto* gc = w.Find<GamePlayController>();
        if (!bot || !gc) {
            std::cerr << "the battle did not start\n";
            return 1;
        }
        // The limit counts frames, not game time: a run held at time scale 0 (a question nobody
        // answers) must end too, and say where it stood.
        const int64_t frameLimit = int64_t(kRunLimitSeconds * 60) * 2;
        while (!bot->finished() && !(gc->isPlaying && w.time().time > kRunLimitSeconds) &&
               w.time().frameCount < frameLimit)
            w.Step(1.0f / 60);
        std::string held;
        if (!bot->finished() && w.time().frameCount >= frameLimit)
            held = fmt::format(" (held at time scale {}, {})", w.time().timeScale,
                               gc->CurrentPrompt() ? "the question " + gc->CurrentPrompt()->layer + " open"
                                                   : std::string("no question open"));
        if (!gc->lastResult()) gc->EndGame();  // stopped at the limit
        RunResult r = gc->lastResult().value_or(RunResult{});
        std::string cause = bot->finished() ? "died to " + r.cause : "stopped at the time limit" + held;
        out << fmt::format(
            "run {}: seed {}, start level {}, level reached {}, kills {:.0f}, gold {:.0f}, revives {}, {}, "
            "{:.1f} s\n",
            i + 1, run.seed, r.startLevel, r.levelReached, r.kills, r.gold, r.revives, cause, r.seconds);
        out.flush();  // each run's line as the run ends, also through a pipe
    }
    return 0;
}

}  // namespace zavrik
