#pragma once
// The game's scenes in build order, each made by a function: loading one unloads every object of
// the scene before (at the end of the frame; objects kept with DontDestroyOnLoad stay) and builds
// the new one in its place. One per world (`world.Get<SceneList>()`); the app fills it.
//
//   scenes.Add("Splash", BuildSplash);   // build index 0
//   scenes.Add("Start", BuildStart);     // build index 1
//   scenes.Load("Start");

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zavrik {

class World;

class SceneList {
  public:
    // Builds a scene in the world; false with `error` when it cannot.
    using Builder = std::function<bool(World& world, std::string& error)>;

    explicit SceneList(World& world) : world_(world) {}
    static std::unique_ptr<SceneList> CreateDefault(World& world);

    // Appends a scene to the build order (a name given again replaces its builder in place).
    void Add(const std::string& name, Builder build);
    // The name at a build index, or "" when there is none.
    std::string NameAt(size_t buildIndex) const;
    // Unloads the current scene and builds `name`. False, with the reason logged, when the scene is
    // unknown or cannot be built; the scene before is unloaded all the same (the game shows what the
    // kept objects draw and goes on).
    bool Load(const std::string& name);
    bool LoadIndex(size_t buildIndex) { return Load(NameAt(buildIndex)); }
    // The scene loaded last ("" before the first).
    const std::string& current() const { return current_; }
    // Called after each successful load with the scene's name (the app's start-up figures).
    std::function<void(const std::string& name)> onLoaded;

  private:
    struct Entry {
        std::string name;
        Builder build;
    };
    World& world_;
    std::vector<Entry> scenes_;
    std::string current_;
};

}  // namespace zavrik
