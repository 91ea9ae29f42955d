/*
 * Projects a viewport point onto the ground; no ground, a camera above `maxDistance` or a miss
 * gives the origin.
 */
#include "battle/CameraController.h"

namespace zavrik {

Vec3 CameraController::ScreenUIPointToRay(Vec2 viewport) const {
    const Camera& cam = world().camera();
    if (!ground || cam.position.y > maxDistance) return {};
    Vec3 p;
    return GroundPointUnder(*ground, cam, viewport, p) ? p : Vec3{};
}

}  // namespace zavrik
