#pragma once
// The subcommands of zavrik-tool. Each command lives in its own .cpp file of this folder and
// registers itself with a static ToolCommandRegistration:
//
//     static ToolCommandRegistration reg{"check-data", "Checks ...", [](CLI::App& cmd, int& exitCode) {
//         cmd.add_option(...);
//         cmd.callback([&exitCode] { exitCode = Run(...); });
//     }};
//
// `setup` adds the command's options and the callback that runs it; the callback stores the
// process exit code in `exitCode` (0 success, 1 failure). Options bound by reference must outlive
// the parse: keep them in static storage or capture shared pointers.

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace zavrik::tool {

struct ToolCommand {
    std::string name;
    std::string description;
    std::function<void(CLI::App& cmd, int& exitCode)> setup;
};

// Every registered command, in registration order.
std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistration {
    ToolCommandRegistration(std::string name, std::string description,
                            std::function<void(CLI::App&, int&)> setup) {
        ToolCommands().push_back({std::move(name), std::move(description), std::move(setup)});
    }
};

}  // namespace zavrik::tool
