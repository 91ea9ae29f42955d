#include "app/AppContent.h"

#include "engine/Log.h"

namespace zavrik {

std::string AppContent::AtlasFolder() { return std::string(ZAVRIK_GEN_ASSET_DIR) + "/atlases"; }

void AppContent::Load(IRenderer* renderer) {
    atlas = std::make_unique<SpriteAtlas>(renderer);
    int pages = atlas->LoadFolder(AtlasFolder());
    if (pages == 0) log::Error("No sprite atlas found in {}; sprites show as magenta boxes", AtlasFolder());
    std::string error;
    modelsLoaded = models.Load(anim::ModelLibrary::DefaultDir(),
                               [this](std::string_view name) { return atlas->Find(name); }, &error);
    if (!modelsLoaded) log::Error("Dinosaur models not loaded: {}", error);
}

}  // namespace zavrik
