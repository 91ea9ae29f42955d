/*
 * Restyles one label on each language change, treating languageCodes and materialNames as parallel
 * lists. Awake finds the label, subscribes and applies the look once; OnDestroy ends the
 * subscription. Apply changes only the outline and the bold flag.
 */
#include "framework/NimbLanguageFontMaterial.h"

#include <optional>

#include "framework/NimbLanguage.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbLanguageFontMaterial::OnCloned(const CloneMap& map) {
    RemapRef(text, map);
}

void NimbLanguageFontMaterial::Awake() {
    if (!text) text = gameObject()->GetComponent<Text>();
    // The copy constructor leaves listener_ out, so each clone registers for itself here.
    listener_ = NimbLanguage::AddLanguageChanged([this] { OnLocalizeChange(); });
    OnLocalizeChange();
}

void NimbLanguageFontMaterial::OnDestroy() {
    NimbLanguage::RemoveLanguageChanged(listener_);
}

void NimbLanguageFontMaterial::Apply(const TextFontMaterial& m) {
    Text* t = text.Get();
    if (!t) return;
    t->outline = m.outline;
    t->bold = m.bold;
}

void NimbLanguageFontMaterial::OnLocalizeChange() {
    NimbAssetManager* manager = NimbAssetManager::singleton();
    // Lists of unequal length leave the label as it is; not even mainMaterial is applied.
    if (!manager || languageCodes.empty() || languageCodes.size() != materialNames.size()) return;
    const std::string& code = NimbLanguage::CurrentLanguage();
    for (size_t i = 0; i < languageCodes.size(); ++i) {
        if (languageCodes[i] != code) continue;
        std::optional<TextFontMaterial> m = manager->GetTextFontMaterialByName(materialNames[i]);
        Apply(m ? *m : mainMaterial);
        return;
    }
    Apply(mainMaterial);
}

}  // namespace zavrik
