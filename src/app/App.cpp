#include "app/App.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/World.h"
#include "services/FileHelper.h"

namespace zavrik {
namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zavrik";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zavrik";
    return (std::filesystem::temp_directory_path() / "zavrik").string();
}

}  // namespace

bool ParseAppOptions(int argc, char** argv, AppOptions& o, int& exitCode, std::ostream& err) {
    CLI::App cli{"Zavrik: a dinosaur arcade game"};
    cli.add_flag("--headless", o.headless, "Run without a window: step the world and print a summary");
    cli.add_option("--seconds", o.seconds, "Simulated seconds to run headless")->check(CLI::Number)->check(CLI::Range(0.0, 1e7));
    cli.add_option("--frames", o.frames, "Frames to run (overrides --seconds)")->check(CLI::Number)->check(CLI::Range(0.0, 1e7));
    cli.add_option("--seed", o.seed, "Seed of the world's random generator");
    cli.add_option("--data-dir", o.dataDir, "Folder for the profile and preferences");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e, err, err);
        return false;
    }
    return true;
}

int RunHeadless(const AppOptions& o, std::ostream& out) {
    constexpr float kDt = 1.0f / 60.0f;
    World world(o.seed);
    int64_t frames = o.frames >= 0 ? o.frames : static_cast<int64_t>(std::llround(o.seconds * 60.0));
    for (int64_t i = 0; i < frames; ++i) world.Step(kDt);
    out << fmt::format("zavrik headless: {} frames, {:.2f} s simulated, seed {}, {} objects, {} behaviours, "
                       "{} routines, {} tweens\n",
                       world.time().frameCount, world.time().time, o.seed, world.roots().size(),
                       world.BehaviourCount(), world.routines().Count(), world.tweens().ActiveCount());
    return 0;
}

int RunApp(int argc, char** argv) {
    AppOptions o;
    int code = 0;
    if (!ParseAppOptions(argc, argv, o, code, std::cerr)) return code;
    FileHelper::SetDataFolder(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
    // The window front-end is not wired yet: every run is headless for now.
    return RunHeadless(o, std::cout);
}

}  // namespace zavrik
