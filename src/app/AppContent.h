#pragma once
// What the app loads at start: the sprite atlas descriptions (each page's image is decoded when one
// of its sprites is first looked up) and the dinosaur models (which look up their part sprites, so
// the dinosaur atlas is decoded with them).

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

    // Reads the generated atlas descriptions (placeholders where they are missing) and loads the
    // models. A missing or broken model file is logged and the app goes on without models.
    void Load(IRenderer* renderer, const Resources& resources);
    // Loads every generated sound clip up front, so play never waits on the disk. Returns the count.
    int PreloadSounds(IAudioDevice* audio, const Resources& resources);
    static std::string AtlasFolder(const Resources& resources);
    // Resident memory of the process in megabytes (0 where it cannot be read).
    static double ResidentMegabytes();
};

}  // namespace zavrik
