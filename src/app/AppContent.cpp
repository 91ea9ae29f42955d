#include "app/AppContent.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace zavrik {

std::string AppContent::AtlasFolder() {
    return std::string(ZAVRIK_GEN_ASSET_DIR) + "/atlases";
}

void AppContent::Load(IRenderer* renderer) {
    atlas = std::make_unique<SpriteAtlas>(renderer);
    int pages = atlas->LoadFolder(AtlasFolder());
    if (pages == 0) log::Error("No sprite atlas found in {}; sprites show as magenta boxes", AtlasFolder());
    std::string error;
    modelsLoaded = models.Load(
        anim::ModelLibrary::DefaultDir(), [this](std::string_view name) { return atlas->Find(name); },
        &error);
    if (!modelsLoaded) log::Error("Dinosaur models not loaded: {}", error);
}

}  // namespace zavrik

namespace zavrik {

int AppContent::PreloadSounds(IAudioDevice* audio) {
    if (!audio) return 0;
    int n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(std::string(ZAVRIK_GEN_ASSET_DIR) + "/sounds", ec))
        if (e.path().extension() == ".wav" && audio->LoadClip("Sounds/" + e.path().stem().string()) != 0) ++n;
    return n;
}

double AppContent::ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace zavrik
