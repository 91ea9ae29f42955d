#pragma once
// Every packed atlas of a folder, loaded once, answering sprite look-ups by "<atlas>/<name>".
//
// An atlas is a pair <page>.png + <page>.json as written by zavrik-atlaspack:
//   {"atlas": "ui", "image": "ui.png", "width": W, "height": H,
//    "sprites": {"<name>": {"x": X, "y": Y, "w": W, "h": H, "pivot": [px, py], "border": [l, b, r, t]}}}
// ("atlas" is optional and defaults to the file name; pages of one atlas share it.)

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Render.h"

namespace zavrik {

class SpriteAtlas {
  public:
    explicit SpriteAtlas(IRenderer* renderer);

    // Loads every *.json in `folder`; returns how many atlas pages were accepted.
    int LoadFolder(const std::string& folder);
    // Loads one atlas description; false (and one log line naming the file) when it is malformed.
    bool LoadFile(const std::string& jsonPath);

    // The sprite, or a placeholder (flag `placeholder`, drawn as a magenta box) when the atlas or the
    // name is unknown; each missing name is logged once. Never null; the pointer stays valid for the
    // lifetime of this object.
    const Sprite* Find(std::string_view name);
    // True when `name` is a real (non-placeholder) sprite.
    bool Has(std::string_view name) const;
    // Every real sprite name, sorted.
    std::vector<std::string> Names() const;
    size_t TextureCount() const { return textures_.size(); }

    // Size given to placeholder sprites.
    static constexpr float kPlaceholderSize = 64;

  private:
    struct Texture {
        TextureHandle handle = 0;
        int width = 0, height = 0;
    };

    IRenderer* renderer_;
    std::unordered_map<std::string, Texture> textures_;  // by PNG path
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> placeholders_;
    std::unordered_map<std::string, bool> atlases_;  // atlas names seen
};

}  // namespace zavrik
