// zavrik-tool replay FILE: plays a recorded game back headless (zavrik --record FILE) and says
// whether it ends in the same state frame for frame, or at which frame and why it goes apart.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "app/Replay.h"

namespace zavrik::tool {
namespace {

struct ReplayArgs {
    std::string file;
    std::vector<std::string> assets;
};

ToolCommandRegistration reg{
    "replay", "Plays a recorded game back and compares it with the recording, frame by frame",
    [](CLI::App& cmd, int& exitCode) {
        auto args = std::make_shared<ReplayArgs>();
        cmd.add_option("FILE", args->file, "A file written by zavrik --record FILE")->required();
        cmd.add_option("--assets", args->assets, "A folder of game assets, searched first (repeatable)")
            ->check(CLI::ExistingDirectory);
        cmd.callback([args, &exitCode] {
            ReplayOutcome outcome = PlayReplayFile(args->file, args->assets);
            (outcome.ExitCode() == 2 ? std::cerr : std::cout) << outcome.Text();
            exitCode = outcome.ExitCode();
        });
    }};

}  // namespace
}  // namespace zavrik::tool
