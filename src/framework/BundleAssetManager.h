#pragma once
// The game's asset manager over one loaded bundle: fonts are the bundle's "fonts/<name>.ttf" (or
// .otf) entries, written once to the bundle cache folder so the renderer can open them; label looks
// come from the bundle's "materials.json":
//   { "<name>": { "font": "fonts/<file>", "outline": "#00000080", "bold": true } }

#include <map>
#include <memory>
#include <string>

#include "framework/NimbAssetManager.h"
#include "services/AssetBundle.h"

namespace zavrik {

class BundleAssetManager : public NimbAssetManager {
  public:
    // `folder`: where font files are written (made when needed).
    BundleAssetManager(std::shared_ptr<const AssetBundle> bundle, std::string folder);

    std::optional<std::string> GetFontByName(const std::string& fname) override;
    std::optional<std::string> GetTextFontByName(const std::string& fname) override {
        return GetFontByName(fname);
    }
    std::optional<TextFontMaterial> GetTextFontMaterialByName(const std::string& mname) override;

  private:
    std::optional<std::string> FontFile(const std::string& entry);

    std::shared_ptr<const AssetBundle> bundle_;
    std::string folder_;
    std::map<std::string, std::string> written_;  // bundle entry -> file on disk
};

}  // namespace zavrik
