/*
 * Converts between screen pixels and ground points by one scale, measured from the screen centre;
 * z is subtracted because pixel y grows downwards.
 */
#include "engine/Camera.h"

namespace zavrik {

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    float ppu = PixelsPerUnit();
    return {screenSize.x * 0.5f + (w.x - position.x) * ppu, screenSize.y * 0.5f - (w.z - position.z) * ppu};
}

Vec3 Camera::ScreenToGroundPoint(Vec2 s, float groundHeight) const {
    float ppu = PixelsPerUnit();
    return {position.x + (s.x - screenSize.x * 0.5f) / ppu, groundHeight,
            position.z - (s.y - screenSize.y * 0.5f) / ppu};
}

Vec3 Camera::ViewportToGroundPoint(Vec2 v, float groundHeight) const {
    // Viewport y counts from the bottom, so 0.25 becomes the pixel row at 0.75 of the height.
    return ScreenToGroundPoint({v.x * screenSize.x, (1.0f - v.y) * screenSize.y}, groundHeight);
}

}  // namespace zavrik
