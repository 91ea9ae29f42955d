#pragma once
// A tab bar whose highlight slides to the pressed tab: the current tab takes the disabled look of its
// NimbButton (so it reads as chosen) and its label the selected colour, and may grow to
// `scaleTarget`.
//
//   tabs->OnTabChange.AddListener([](int i) { ShowPage(i); });
//   tabs->Init(0);

#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "framework/NimbButton.h"
#include "ui/Text.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbButtonSlide : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbButtonSlide)
    NimbButtonSlide() = default;
    NimbButtonSlide(const NimbButtonSlide& o);

    Ref<GameObject> goSelected;  // the highlight
    std::vector<Ref<NimbButton>> buttons;
    std::vector<Ref<GameObject>> transButtons;  // where the highlight stops for each tab
    std::vector<Ref<Text>> txtButtons;
    Color cTextNormal = Color::White();
    Color cTextSelected = Color::White();
    float timeChange = 0.2f;  // 0 = the highlight jumps
    bool scaleSelected = false;
    float scaleTarget = 1.1f;
    float scaleTime = 0.15f;
    int lastIndex = -1;
    int currentIndex = -1;  // -1 = no tab chosen

    UiEvent<int> OnTabChange;

    void ButtonSelectedClickListener(int index);
    // Chooses `index` without animation; the look is applied again at the end of the frame, when
    // the tabs' positions are laid out.
    void Init(int index);
    void SetNone(bool keepGoSelect = false);
    void Disable();
    void Enable();
    // The final look of the current choice.
    void SetupAll();

    void Start() override;
    void OnCloned(const CloneMap& map) override;

  private:
    Vec3 TabPosition(int index) const;
    void SetScale(int index, float scale);
    void CancelTweens();

    std::vector<TweenRef> tweens_;
    bool wired_ = false;
};

}  // namespace zavrik
