#pragma once
// Every packed atlas of a folder, answering sprite look-ups by "<atlas>/<name>".
//
// Only the small descriptions are read up front. A page's pixels are decoded and handed to the
// renderer the first time one of its sprites is looked up, so a scene pays only for the art it uses.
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

    // Reads every *.json in `folder`; returns how many atlas pages were accepted. No image is loaded.
    int LoadFolder(const std::string& folder);
    // Reads one atlas description; false (and one log line naming the file) when it is malformed.
    // The image is loaded now only when one of its sprites was already handed out.
    bool LoadFile(const std::string& jsonPath);

    // The sprite, or a placeholder (flag `placeholder`, drawn as a magenta box) when the atlas or the
    // name is unknown or its image cannot be loaded; each missing name is logged once. The first look-up
    // of a sprite of a page loads that page's image. Never null; the pointer stays valid for the lifetime
    // of this object.
    const Sprite* Find(std::string_view name);
    // True when `name` is described by an atlas whose image has not failed to load. Loads nothing.
    bool Has(std::string_view name) const;
    // Every described sprite name, sorted. Loads nothing.
    std::vector<std::string> Names() const;
    // Images loaded so far (pages whose sprites were looked up), and pages described.
    size_t TextureCount() const { return loadedPages_; }
    size_t PageCount() const { return pages_.size(); }

    // Size given to placeholder sprites.
    static constexpr float kPlaceholderSize = 64;

  private:
    // One image; several description files may name the same one.
    struct Page {
        std::string png;
        std::string described;      // the description that named it first, for messages
        int width = 0, height = 0;  // as described, until the image is loaded
        bool loaded = false;        // a load was tried
        TextureHandle handle = 0;   // 0 when the load failed
    };
    struct Entry {
        std::unique_ptr<Sprite> sprite;
        Page* page = nullptr;
        int x = 0, y = 0;        // rectangle corner in the image, pixels
        bool handedOut = false;  // Find returned it
    };

    // Loads the page's image once and fills in every sprite drawn from it.
    void LoadPage(Page& page);
    // Texture, coordinates and placeholder flag of `e` from its page.
    static void Resolve(Entry& e);

    IRenderer* renderer_;
    std::unordered_map<std::string, Page> pages_;  // by PNG path; nodes stay put
    std::unordered_map<std::string, Entry> sprites_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> placeholders_;
    std::unordered_map<std::string, bool> atlases_;  // atlas names seen
    size_t loadedPages_ = 0;
};

}  // namespace zavrik
