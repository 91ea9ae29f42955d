#pragma once
// Starts the services the game runs on in a world: the tuning table, the preference store, the HTTP
// client, the profile store, the name and picture lists, sound and toasts.

#include <string>

namespace zavrik {

class World;

// Starts them in `world` (whose data folder and asset roots are already set): owned services go to
// the world's registry, behaviours to an object that survives scene loads. False with `error` when
// the tuning table is missing or broken (naming the file, field and row).
bool BootGame(World& world, std::string& error);

}  // namespace zavrik
