#pragma once
// Keeps its object at a fixed place among its siblings (checked after every frame's updates).

#include <cstdint>

#include "engine/GameObject.h"

namespace zavrik {

class NimbAlwayChildOrder : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAlwayChildOrder)

    int32_t order = 0;  // sibling index; past the end means last

  protected:
    void LateUpdate() override {
        GameObject* g = gameObject();
        size_t want = order < 0 ? 0 : size_t(order);
        if (g->GetSiblingIndex() != want) g->SetSiblingIndex(want);
    }
};

}  // namespace zavrik
