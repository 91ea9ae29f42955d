#pragma once
// The projection from screen markers to the ground: the point of the ground under a marker, seen
// through the game camera. The run lays its whole field out from these points.

#include "battle/GamePlayScene.h"
#include "engine/World.h"

namespace zavrik {

class CameraController : public Behaviour {
  public:
    const GamePlaySceneData* ground = nullptr;  // the ground the rays are cast against
    float maxDistance = 100;                    // how far a ray reaches down from the camera

    // The ground point under a viewport marker (x, y 0..1 from the bottom-left), or (0, 0, 0)
    // when the ray misses the ground.
    Vec3 ScreenUIPointToRay(Vec2 viewport) const;
};

}  // namespace zavrik
