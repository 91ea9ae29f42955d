#pragma once
// What the app loads once at start: the sprite atlases and the dinosaur models.

#include <memory>
#include <string>

#include "anim/ModelLibrary.h"
#include "engine/Audio.h"
#include "engine/Resources.h"
#include "engine/SpriteAtlas.h"

namespace zavrik {

struct AppContent {
    std::unique_ptr<SpriteAtlas> atlas;
    anim::ModelLibrary models;
    bool modelsLoaded = false;

    // Loads the generated atlases (placeholders where they are missing) and the models. A missing
    // or broken model file is logged and the app goes on without models.
    void Load(IRenderer* renderer, const Resources& resources);
    // Loads every generated sound clip up front, so play never waits on the disk. Returns the count.
    int PreloadSounds(IAudioDevice* audio, const Resources& resources);
    static std::string AtlasFolder(const Resources& resources);
    // Resident memory of the process in megabytes (0 where it cannot be read).
    static double ResidentMegabytes();
};

}  // namespace zavrik
