#pragma once
// Puts its canvas just above (or below) another canvas each time it is enabled.

#include <cstdint>

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/Selectable.h"

namespace zavrik {

class NimbFollowOrder : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbFollowOrder)

    Ref<Canvas> followCanvas;
    int32_t orderAdd = 1;

    void OnCloned(const CloneMap& map) override { RemapRef(followCanvas, map); }

  protected:
    void OnEnable() override {
        Canvas* own = gameObject()->GetComponent<Canvas>();
        if (own && followCanvas) own->sortingOrder = followCanvas->sortingOrder + orderAdd;
    }
};

}  // namespace zavrik
