#pragma once
// Makes the process-wide services the game runs on: the tuning table and the profile store.

#include <string>

namespace zavrik {

class World;

// Loads the tuning table and starts the profile store on an object that survives scene loads.
// False with `error` naming the file, field and row when the table is broken.
bool BootGame(World& world, std::string& error);

}  // namespace zavrik
