// zavrik-tool: data checks and inspection of saved files. Run with --help for the commands.

#include <algorithm>

#include "ToolCommand.h"
#include "engine/Log.h"

namespace zavrik::tool {

std::vector<ToolCommand>& ToolCommands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

}  // namespace zavrik::tool

int main(int argc, char** argv) {
    using namespace zavrik;
    // Only warnings and errors reach the console; the commands print their own results.
    log::SetConsoleLevel(log::Level::Warn);

    CLI::App app{"zavrik-tool: checks the game's data files and shows saved files"};
    app.require_subcommand(1);
    int exitCode = 0;
    auto& commands = tool::ToolCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (auto& c : commands) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        c.setup(*sub, exitCode);
    }
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
