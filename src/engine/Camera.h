#pragma once
// The orthographic camera that looks straight down on the ground plane: world x runs across the
// screen, world z up the screen, world y towards the camera. Screen points are pixels from the
// top-left corner.

#include "engine/Math.h"

namespace zavrik {

class Camera {
  public:
    Vec3 position{0, 20, 0};      // only x and z matter for the projection
    float orthographicSize = 10;  // half the visible height in world units
    Vec2 screenSize{540, 960};

    float Aspect() const { return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f; }
    float PixelsPerUnit() const {
        return orthographicSize > 0 ? screenSize.y / (2 * orthographicSize) : 1.0f;
    }
    // Pixel position of a world point (height is ignored).
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // The ground point (y = `groundHeight`) under a screen pixel: the hit of the camera's ray.
    Vec3 ScreenToGroundPoint(Vec2 screen, float groundHeight = 0) const;
    // Viewport coordinates (0..1 from the bottom-left) to the ground point.
    Vec3 ViewportToGroundPoint(Vec2 viewport, float groundHeight = 0) const;
    // Half the visible width and height in world units.
    Vec2 HalfExtents() const { return {orthographicSize * Aspect(), orthographicSize}; }
};

}  // namespace zavrik
