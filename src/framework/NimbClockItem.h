#pragma once
// One flip card of a clock: shows a number and, on a change, flips from the old number to the new
// one (its animator's "Change" clip turns txt2 into txt3).

#include <cstdint>

#include "engine/GameObject.h"
#include "ui/Animator.h"
#include "ui/Text.h"

namespace zavrik {

class NimbClockItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbClockItem)

    Ref<Text> txt1;  // the resting face
    Ref<Text> txt2;  // the old number while flipping
    Ref<Text> txt3;  // the new number while flipping
    Ref<Animator> anim;
    float animSpeed = 1;
    int32_t number = -1;

    // Shows `n` without animation.
    void SetText(int32_t n);
    // Flips to `n` (nothing when it is already shown).
    void StartAminText(int32_t n);
    void SetColor(Color color);

    void OnCloned(const CloneMap& map) override;
};

}  // namespace zavrik
