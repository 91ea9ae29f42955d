/*
 * Keeps the renderer's font in step with the current language. The constructor subscribes to
 * language changes and the destructor unsubscribes; a change runs ApplyLanguageFont, which starts
 * from the table's own font and lets an entry in languageFonts override it through LoadFromBundle.
 * Construction applies nothing by itself, so a language that is already on needs a direct call.
 */
#include "framework/NimbLanguageBundlesManager.h"

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "framework/NimbLanguage.h"

namespace zavrik {

NimbLanguageBundlesManager::NimbLanguageBundlesManager() {
    // The callback holds a raw `this`, so the id has to be handed back before the object goes
    // away.
    listener_ = NimbLanguage::AddLanguageChanged([this] { ApplyLanguageFont(); });
}

NimbLanguageBundlesManager::~NimbLanguageBundlesManager() {
    NimbLanguage::RemoveLanguageChanged(listener_);
}

std::optional<NimbLanguageBundlesManager::Asset> NimbLanguageBundlesManager::LoadFromBundle(
    const std::string& path, const std::string& assetType) const {
    NimbAssetManager* m = NimbAssetManager::singleton();
    size_t slash = path.find('/');
    // Splits at the first slash: "fonts/a/b" gives the name "a/b". In "fonts/" the slash is at 5
    // and the size is 6, so 6 >= 6 rejects the empty name.
    if (!m || slash == std::string::npos || slash + 1 >= path.size()) return std::nullopt;
    std::string kind = path.substr(0, slash), name = path.substr(slash + 1);
    std::optional<Asset> out;
    // This kind ignores assetType, while the other two require it to equal the kind.
    if (kind == kFonts) {
        if (auto f = m->GetFontByName(name)) out = *f;
    } else if (kind == kTextFont && assetType == kTextFont) {
        if (auto f = m->GetTextFontByName(name)) out = *f;
    } else if (kind == kTextFontMaterial && assetType == kTextFontMaterial) {
        if (auto f = m->GetTextFontMaterialByName(name)) out = *f;
    }
    return out;
}

void NimbLanguageBundlesManager::ApplyLanguageFont() const {
    World* w = World::CurrentOrNull();
    IRenderer* renderer = w ? w->platform().renderer : nullptr;
    if (!renderer) return;
    std::string font = NimbLanguage::CurrentFont();
    if (auto it = languageFonts.find(NimbLanguage::CurrentLanguage()); it != languageFonts.end()) {
        std::optional<Asset> a = LoadFromBundle(it->second, kFonts);
        if (a && std::holds_alternative<std::string>(*a))
            font = std::get<std::string>(*a);
        else
            log::Warn("Language {}: its font {} is not in any bundle; the default font stays",
                      NimbLanguage::CurrentLanguage(), it->second);
    }
    renderer->SetFontFile(font);
}

}  // namespace zavrik
