#pragma once
// Where the language system takes fonts and label looks held in asset bundles. The base finds
// nothing; a game's own manager (see BundleAssetManager) answers by name. `Initialize()` makes a
// manager the world's one.

#include <optional>
#include <string>

#include "engine/Math.h"

namespace zavrik {

// A label's look taken from a bundle: the font file it is drawn with (empty: the current font), its
// outline colour and weight.
struct TextFontMaterial {
    std::string name;
    std::string fontFile;
    Color outline = Color::Clear();
    bool bold = false;
};

class NimbAssetManager {
  public:
    virtual ~NimbAssetManager();
    // The world's manager, or null.
    static NimbAssetManager* singleton();
    virtual void Initialize();
    // Font files by name: a path on disk that the renderer can open.
    virtual std::optional<std::string> GetFontByName(const std::string& fname);
    virtual std::optional<std::string> GetTextFontByName(const std::string& fname);
    virtual std::optional<TextFontMaterial> GetTextFontMaterialByName(const std::string& mname);

  private:
    bool registered_ = false;
};

}  // namespace zavrik
