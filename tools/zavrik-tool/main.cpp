// zavrik-tool: data checks, balance simulation and care of saved files. Run with --help for the
// commands; a wrong command line ends with exit code 2.

#include <algorithm>
#include <cstdio>
#include <string>

#include "ToolCommand.h"
#include "engine/Log.h"

namespace zavrik::tool {

std::vector<ToolCommand>& ToolCommands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

namespace {

// When a command is missing its subcommand, the word given in its place (if any) and the
// subcommands there are: "there is no command" says more than "a subcommand is required".
bool ExplainUnknownCommand(CLI::App& app, int argc, char** argv) {
    auto subcommands = [](CLI::App* level) {
        return level->get_subcommands(std::function<bool(CLI::App*)>{});
    };
    CLI::App* level = &app;
    std::string path = "zavrik-tool";
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.empty() || word[0] == '-') continue;
        // The value of an option before it is no command.
        if (i > 1) {
            const CLI::Option* opt = level->get_option_no_throw(argv[i - 1]);
            if (opt && opt->get_expected_min() > 0) continue;
        }
        std::vector<CLI::App*> subs = subcommands(level);
        if (subs.empty()) return false;  // an argument, not a command
        auto it = std::find_if(subs.begin(), subs.end(), [&](CLI::App* s) { return s->check_name(word); });
        if (it != subs.end()) {
            level = *it;
            path += " " + word;
            continue;
        }
        std::string names;
        for (const CLI::App* sub : subs) names += (names.empty() ? "" : ", ") + sub->get_name();
        std::fprintf(stderr, "%s: there is no command \"%s\"; the commands are: %s\n", path.c_str(),
                     word.c_str(), names.c_str());
        return true;
    }
    return false;
}

}  // namespace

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
    } catch (const CLI::RequiredError& e) {
        if (!tool::ExplainUnknownCommand(app, argc, argv)) app.exit(e);
        return 2;
    } catch (const CLI::ParseError& e) {
        // A wrong command line: the reason, and the exit code scripts can tell from a failed check.
        app.exit(e);
        return 2;
    }
    return exitCode;
}
