#pragma once
// The game camera as an object of the scene: the world's camera follows this object's place each
// frame, so behaviours that move objects (the camera shake) move the view.

#include "engine/World.h"

namespace zavrik {

class CameraRig : public Behaviour {
  protected:
    void Awake() override { gameObject()->transform().SetPosition(world().camera().position); }
    void LateUpdate() override { world().camera().position = gameObject()->transform().position(); }
};

}  // namespace zavrik
