#pragma once
// Starting the battle from the app: the game scene "GamePlay", and the autopilot's
// headless runs (`zavrik --bot --headless --runs N`).

#include <iosfwd>
#include <string>

#include "app/App.h"
#include "app/AppContent.h"
#include "engine/World.h"

namespace zavrik {

class GamePlayController;

// Builds the game scene "GamePlay" in `world`, wearing the loaded models. Null with `error` when the
// scene file is missing or broken, or the field cannot be laid out on this screen.
GamePlayController* StartBattleScene(World& world, AppContent& content, std::string& error);

// Plays `options.runs` runs with the seeded autopilot, one after the other on one profile (in
// --data-dir, else in a temporary folder removed afterwards), and writes one line per run.
// Returns the process exit code.
int RunBot(const AppOptions& options, std::ostream& out);

}  // namespace zavrik
