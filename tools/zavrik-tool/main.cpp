// zavrik-tool: data checks, balance simulation and care of saved files. Run with --help for the
// commands; a wrong command line ends with exit code 2.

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

    CLI::App app{"zavrik-tool: checks the game's data, simulates its balance and looks after saved files"};
    app.require_subcommand(1);
    int exitCode = 0;
    auto& commands = tool::ToolCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (auto& c : commands) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        c.setup(*sub, exitCode);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A wrong command line: the reason, and the exit code scripts can tell from a failed check.
        app.exit(e);
        return 2;
    }
    return exitCode;
}
