#pragma once
// Gives a label the look of its language: the material named for the current language in
// `materialNames` (taken from the asset manager), or `mainMaterial` when the language is not listed
// or its material is not found. Applied at start and on every language change.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/NimbAssetManager.h"
#include "ui/Text.h"

namespace zavrik {

class NimbLanguageFontMaterial : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbLanguageFontMaterial)
    NimbLanguageFontMaterial() = default;
    NimbLanguageFontMaterial(const NimbLanguageFontMaterial& o)
        : Behaviour(o),
          languageCodes(o.languageCodes),
          materialNames(o.materialNames),
          mainMaterial(o.mainMaterial),
          text(o.text) {}

    std::vector<std::string> languageCodes;
    std::vector<std::string> materialNames;
    TextFontMaterial mainMaterial;
    Ref<Text> text;  // the label (the one on this object when not set)

    void OnLocalizeChange();

    void Awake() override;
    void OnDestroy() override;
    void OnCloned(const CloneMap& map) override;

  private:
    void Apply(const TextFontMaterial& m);
    int64_t listener_ = 0;
};

}  // namespace zavrik
