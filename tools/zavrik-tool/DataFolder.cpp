/*
 * Resolves a --data-dir value through the game's own folder lookup, so a command and the game
 * given the same value use one folder.
 */
#include "DataFolder.h"

#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/GameSession.h"

namespace zavrik::tool {

std::string DataFolderOrDefault(const std::string& given) {
    AppOptions o;
    o.dataDir = given;
    return GameSession::DataFolder(o);
}

void AddDataDirOption(CLI::App& cmd, std::string& into) {
    cmd.add_option("--data-dir", into, "The game's data folder (default: the per-user folder the game uses)");
}

}  // namespace zavrik::tool
