/*
 * Converts points between top-left and bottom-left origins by flipping y against the screen
 * height, so 100 on a 720-pixel screen becomes 620.
 */
#include "ui/UiSpace.h"

#include "engine/Render.h"
#include "engine/World.h"

namespace zavrik {

Vec2 UiScreenSize(World& world) {
    if (IRenderer* r = world.platform().renderer) {
        Vec2 s = r->ScreenSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    return world.camera().screenSize;
}

Vec3 ScreenToUiWorld(World& world, Vec2 p) {
    return {p.x, UiScreenSize(world).y - p.y, 0};
}

Vec2 UiWorldToScreen(World& world, Vec3 p) {
    return {p.x, UiScreenSize(world).y - p.y};
}

// With no world there is no height to flip against, so only the sign changes.
Vec3 UiCamera::PointerToWorldPoint(Vec2 p) const {
    World* w = world_ ? world_ : World::CurrentOrNull();
    return w ? ScreenToUiWorld(*w, p) : Vec3{p.x, -p.y, 0};
}

}  // namespace zavrik
