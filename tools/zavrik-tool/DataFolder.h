#pragma once
// The data folder the commands on saved files work in: the one given with --data-dir, else the
// game's own per-user folder (the one `zavrik` uses without --data-dir).

#include <string>

namespace CLI {
class App;
}

namespace zavrik::tool {

std::string DataFolderOrDefault(const std::string& given);

// Adds the --data-dir option to a command.
void AddDataDirOption(CLI::App& cmd, std::string& into);

}  // namespace zavrik::tool
