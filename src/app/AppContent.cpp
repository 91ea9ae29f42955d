/*
 * Fills AppContent at start. Load creates the atlas before the models, because the models find
 * their sprites by name through it. Missing atlases or models are logged and Load carries on, so
 * modelsLoaded tells whether the models can be used. PreloadSounds and ResidentMegabytes do not
 * depend on Load.
 */
#include "app/AppContent.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace zavrik {

std::string AppContent::AtlasFolder(const Resources& resources) {
    std::vector<std::string> dirs = resources.Folders("atlases");
    return dirs.empty() ? std::string() : dirs.front();
}

void AppContent::Load(IRenderer* renderer, const Resources& resources) {
    atlas = std::make_unique<SpriteAtlas>(renderer);
    std::string folder = AtlasFolder(resources);
    int pages = folder.empty() ? 0 : atlas->LoadFolder(folder);
    if (pages == 0)
        log::Error("No sprite atlas found in the asset folders ({}); sprites show as magenta boxes",
                   resources.RootsText());
    std::string error;
    std::string modelsDir = anim::ModelLibrary::DefaultDir(resources);
    modelsLoaded = !modelsDir.empty() &&
                   models.Load(
                       modelsDir, [this](std::string_view name) { return atlas->Find(name); }, &error);
    if (modelsDir.empty()) error = "the models folder is missing from the asset folders";
    if (!modelsLoaded) log::Error("Dinosaur models not loaded: {}", error);
}

}  // namespace zavrik

namespace zavrik {

int AppContent::PreloadSounds(IAudioDevice* audio, const Resources& resources) {
    if (!audio) return 0;
    int n = 0;
    for (const std::string& folder : resources.Folders("sounds")) {
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty loop. The clip key
        // drops the extension: jump.wav loads as Sounds/jump.
        for (auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().extension() == ".wav" && audio->LoadClip("Sounds/" + e.path().stem().string()) != 0)
                ++n;
    }
    return n;
}

double AppContent::ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The figure is in kilobytes: "VmRSS: 204800 kB" gives 204800 / 1024 = 200. stod skips the
    // leading blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace zavrik
