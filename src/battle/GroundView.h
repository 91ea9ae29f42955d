#pragma once
// The ground of the field: the environment's tile repeated under the camera, shrinking with the
// ground object's scale as the player grows (the field seems to zoom out).

#include "engine/World.h"

namespace zavrik {

class GroundView : public Behaviour, public IDrawable {
  public:
    float tileWorldSize = 5;  // world units per tile at scale 1
    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
};

}  // namespace zavrik
