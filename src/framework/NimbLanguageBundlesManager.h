#pragma once
// The language system's source of assets held in bundles. Paths are "<kind>/<name>": "fonts/<name>"
// and "TextFont/<name>" give a font file, "TextFontMaterial/<name>" a label look, all through the
// world's NimbAssetManager. When a language's font is set (`languageFonts`), switching to that
// language draws every text with it, and other languages get the default font back.

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "framework/NimbAssetManager.h"

namespace zavrik {

class NimbLanguageBundlesManager {
  public:
    static constexpr const char* kFonts = "fonts";
    static constexpr const char* kTextFont = "TextFont";
    static constexpr const char* kTextFontMaterial = "TextFontMaterial";

    using Asset = std::variant<std::string, TextFontMaterial>;  // a font file, or a look

    NimbLanguageBundlesManager();
    ~NimbLanguageBundlesManager();
    NimbLanguageBundlesManager(const NimbLanguageBundlesManager&) = delete;
    NimbLanguageBundlesManager& operator=(const NimbLanguageBundlesManager&) = delete;

    // language code -> bundle path of its font ("ar" -> "fonts/NotoSansArabic").
    std::map<std::string, std::string> languageFonts;

    // None for another kind, a path without a name, or no asset manager.
    std::optional<Asset> LoadFromBundle(const std::string& path, const std::string& assetType) const;
    // Applies the current language's font to the renderer (called on every language change).
    void ApplyLanguageFont() const;

  private:
    int64_t listener_ = 0;
};

}  // namespace zavrik
