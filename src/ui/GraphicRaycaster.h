#pragma once
// Lets the pointer hit the graphics of its canvas. Disabling it makes the canvas ignore the pointer
// (the layer manager does that while a layer is covered or animating).

#include "engine/GameObject.h"

namespace zavrik {

class GraphicRaycaster : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(GraphicRaycaster)

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zavrik
