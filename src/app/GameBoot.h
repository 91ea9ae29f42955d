#pragma once
// Starts the services the game runs on in a world: the tuning table, the preference store, the HTTP
// client, the publisher's configuration (the asset), the game configuration, the profile store, the
// name and picture lists, sound and toasts, advertising and the analytics destinations.

#include <string>

namespace zavrik {

class World;
namespace Tovra {
struct TovraConfig;
}

// Starts them in `world` (whose data folder and asset roots are already set): owned services go to
// the world's registry, behaviours to an object that survives scene loads. False with `error` when
// the tuning table is missing or broken (naming the file, field and row).
bool BootGame(World& world, std::string& error);
// The game configuration's authored values and addresses (from the publisher's configuration), then
// its start: the session count, the quality level, the update check, the session events.
void StartGameConfig(World& world, const Tovra::TovraConfig& publisher);

}  // namespace zavrik
