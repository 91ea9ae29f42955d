#pragma once
// A button with two authored looks. The enabled look is what the listed images and texts show when
// the button is made; the disabled look is authored per element (colour, sprite, text, outline).
// `SetupAll(false)` gives every listed element its disabled look and shows `goInActives` instead of
// `goActives`; `SetupAll(true)` brings the enabled look back.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class NimbButton : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbButton)

    std::vector<Ref<Image>> imageAll;
    std::vector<Ref<Text>> textAll;
    std::vector<Ref<Text>> outlineTextAll;  // texts whose outline colour changes
    // The disabled look, element by element (a shorter list leaves the rest unchanged; an empty
    // sprite or text keeps the element's own).
    std::vector<Color> colorImageAll;
    std::vector<std::string> spriteImageAll;
    std::vector<Color> colorTextAll;
    std::vector<std::string> valueTextAll;
    std::vector<Color> colorOutlineTextAll;
    std::vector<Ref<GameObject>> goActives;    // shown only when enabled
    std::vector<Ref<GameObject>> goInActives;  // shown only when disabled

    bool isEnable() const { return isEnable_; }
    void SetupAll(bool isEnable);

    void Awake() override { CaptureBase(); }
    void OnCloned(const CloneMap& map) override;

  private:
    void CaptureBase();

    bool captured_ = false;
    bool isEnable_ = true;
    std::vector<Color> baseColorImageAll_;
    std::vector<std::string> baseSpriteImageAll_;
    std::vector<Color> baseColorTextAll_;
    std::vector<std::string> baseValueTextAll_;
    std::vector<Color> baseColorOutlineTextAll_;
};

}  // namespace zavrik
