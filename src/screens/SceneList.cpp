/*
 * Keeps an ordered list of named builders and swaps scenes through it. Load looks the name up,
 * unloads the old scene, runs the builder and only then records the name and tells onLoaded.
 */
#include "screens/SceneList.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

std::unique_ptr<SceneList> SceneList::CreateDefault(World& world) {
    return std::make_unique<SceneList>(world);
}

void SceneList::Add(const std::string& name, Builder build) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.name == name; });
    if (it != scenes_.end())
        it->build = std::move(build);
    else
        scenes_.push_back({name, std::move(build)});
}

std::string SceneList::NameAt(size_t buildIndex) const {
    // An index past the end gives an empty name, which LoadIndex passes on to Load.
    return buildIndex < scenes_.size() ? scenes_[buildIndex].name : std::string();
}

bool SceneList::Load(const std::string& name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.name == name; });
    world_.UnloadScene();
    if (it == scenes_.end() || !it->build) {
        log::Error("the scene \"{}\" is not in the scene list", name);
        return false;
    }
    Builder build = it->build;  // a builder may add scenes
    std::string error;
    if (!build(world_, error)) {
        log::Error("the scene \"{}\" cannot be loaded: {}", name, error);
        return false;
    }
    current_ = name;
    if (onLoaded) onLoaded(name);
    return true;
}

}  // namespace zavrik
