#pragma once
// How UI widgets find sprites by name ("<atlas>/<name>"). The art pipeline installs the lookup
// (the sprite atlases); without one, or for an unknown name, widgets draw a plain coloured quad.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/Render.h"

namespace zavrik {

class SpriteAtlas;

class UiSprites {
  public:
    // The lookup returns a sprite that stays valid until the lookup is replaced, or null.
    using Lookup = std::function<const Sprite*(std::string_view name)>;
    static void SetLookup(Lookup lookup);
    // Looks sprites up in `atlas` (which must outlive its use; null removes the lookup).
    static void UseAtlas(SpriteAtlas* atlas);
    static const Sprite* Find(std::string_view name);
    // Changes whenever the lookup is replaced (widgets re-resolve their sprites then).
    static uint32_t Generation();
};

}  // namespace zavrik
