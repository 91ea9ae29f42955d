/*
 * Keeps the manager findable through the current world: Initialize provides it there, singleton()
 * looks it up on each call, and the destructor withdraws it.
 */
#include "framework/NimbAssetManager.h"

#include "engine/World.h"

namespace zavrik {

NimbAssetManager::~NimbAssetManager() {
    if (!registered_) return;
    // The world may already be gone, or another manager may have taken the place, and that one
    // must stay registered.
    if (World* w = World::CurrentOrNull(); w && w->Find<NimbAssetManager>() == this)
        w->Withdraw<NimbAssetManager>(this);
}

NimbAssetManager* NimbAssetManager::singleton() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbAssetManager>() : nullptr;
}

void NimbAssetManager::Initialize() {
    World::Current().Provide<NimbAssetManager>(this);
    registered_ = true;
}

std::optional<std::string> NimbAssetManager::GetFontByName(const std::string&) {
    return std::nullopt;
}
std::optional<std::string> NimbAssetManager::GetTextFontByName(const std::string&) {
    return std::nullopt;
}
std::optional<TextFontMaterial> NimbAssetManager::GetTextFontMaterialByName(const std::string&) {
    return std::nullopt;
}

}  // namespace zavrik
