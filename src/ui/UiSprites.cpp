/*
 * Holds one replaceable sprite look-up and counts its replacements, so that sprites resolved
 * earlier can be recognised as stale.
 */
#include "ui/UiSprites.h"

#include "engine/SpriteAtlas.h"

namespace zavrik {

void UiSprites::SetLookup(Lookup l) {
    lookup_ = std::move(l);
    ++generation_;
}

void UiSprites::UseAtlas(SpriteAtlas* atlas) {
    if (!atlas) {
        SetLookup(nullptr);
        return;
    }
    SetLookup([atlas](std::string_view name) -> const Sprite* { return atlas->Find(name); });
}

const Sprite* UiSprites::Find(std::string_view name) const {
    // Calling an empty std::function would throw, hence the test.
    if (name.empty() || !lookup_) return nullptr;
    return lookup_(name);
}

}  // namespace zavrik
