#pragma once
// Makes the run screens known to the layer manager and puts their director in the world.
//
//   RegisterRunScreens();                 // the layer classes (idempotent)
//   InstallRunScreens(world);             // + the director, on an object kept for the session

namespace zavrik {

class World;
class RunScreensDirector;

void RegisterRunScreens();
RunScreensDirector& InstallRunScreens(World& world);

}  // namespace zavrik
