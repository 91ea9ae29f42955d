#pragma once
// A world booted the way the game boots it, headless: a private data folder, the headless renderer,
// the game's services and the loaded content (atlases and models). For benchmarks of the game's
// scenes.

#include <string>

#include "app/AppContent.h"
#include "app/GameBoot.h"
#include "engine/World.h"
#include "platform/headless/HeadlessRenderer.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

namespace zavrik::testing {

struct BootedWorld {
    TempDir dir;
    HeadlessRenderer renderer;  // outlives the world, whose content holds its textures
    World world;
    AppContent* content = nullptr;
    std::string error;

    explicit BootedWorld(uint64_t seed) : world(seed) {
        FileHelper::SetDataFolder(dir.path);
        world.platform().renderer = &renderer;
        world.camera().screenSize = renderer.ScreenSize();
    }
    // Starts the services and loads the content; false with `error` when the game data is unusable.
    bool Boot() {
        if (!BootGame(world, error)) return false;
        content = &world.Emplace<AppContent>();
        content->Load(&renderer, world.resources());
        return true;
    }
};

}  // namespace zavrik::testing
