#include "ui/UiSprites.h"

#include "engine/SpriteAtlas.h"

namespace zavrik {
namespace {
UiSprites::Lookup& lookup() {
    static UiSprites::Lookup l;
    return l;
}
uint32_t g_generation = 1;
}  // namespace

void UiSprites::SetLookup(Lookup l) {
    lookup() = std::move(l);
    ++g_generation;
}

void UiSprites::UseAtlas(SpriteAtlas* atlas) {
    if (!atlas) {
        SetLookup(nullptr);
        return;
    }
    SetLookup([atlas](std::string_view name) -> const Sprite* { return atlas->Find(name); });
}

const Sprite* UiSprites::Find(std::string_view name) {
    if (name.empty() || !lookup()) return nullptr;
    return lookup()(name);
}

uint32_t UiSprites::Generation() {
    return g_generation;
}

}  // namespace zavrik
