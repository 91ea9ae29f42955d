#pragma once
// Building a scene's look from its template under the layer templates ("UI/Layers/<name>"), and
// the texts of a built tree through the language lookup.

#include <string>

namespace zavrik {

class GameObject;
class World;

// Registers the scene behaviours' template types ("SplashScene", "SceneStart"; idempotent).
void RegisterSceneTemplates();
// Builds and activates the template `name` as a root of the current scene; null with `error`.
GameObject* BuildSceneTemplate(World& world, const std::string& name, std::string& error);

}  // namespace zavrik
