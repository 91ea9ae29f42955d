#pragma once
// How UI widgets find sprites by name ("<atlas>/<name>"): one look-up per world, reached as
// `world.Get<UiSprites>()`. The session installs the sprite atlases; without a look-up, or for an
// unknown name, widgets draw a plain coloured quad.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Render.h"

namespace zavrik {

class SpriteAtlas;
class World;

class UiSprites {
  public:
    // The look-up returns a sprite that stays valid until the look-up is replaced, or null.
    using Lookup = std::function<const Sprite*(std::string_view name)>;
    void SetLookup(Lookup lookup);
    // Looks sprites up in `atlas` (which must outlive this world's use of it; null removes the look-up).
    void UseAtlas(SpriteAtlas* atlas);
    const Sprite* Find(std::string_view name) const;
    // Changes whenever the look-up is replaced (widgets re-resolve their sprites then).
    uint32_t Generation() const { return generation_; }

    static std::unique_ptr<UiSprites> CreateDefault(World&) { return std::make_unique<UiSprites>(); }

  private:
    Lookup lookup_;
    uint32_t generation_ = 1;
};

}  // namespace zavrik
