#pragma once
// Keeps a nested canvas (or another sorted renderer) `addOrder` above its layer's sort order.

#include <cstdint>

#include "engine/GameObject.h"

namespace zavrik {

class NimbLayerChildOrder : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbLayerChildOrder)
    int32_t addOrder = 1;

    // Canvas on this object: its sort order (drawn on its own); else a sorted renderer's; else nothing.
    void ResetOrder(int32_t parentOrder);
};

}  // namespace zavrik
