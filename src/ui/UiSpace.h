#pragma once
// The UI's coordinate spaces.
//
//   pointer / draw list: screen pixels, origin top-left, y down (what Input and DrawList use)
//   UI world space:      screen pixels, origin bottom-left, y up; every canvas places its root so
//                        that its objects' Transform::position() is in this space, whatever the
//                        canvas scale, so positions can be compared and copied across canvases
//   canvas units:        a canvas's local space, its screen size divided by its scale factor

#include <memory>

#include "engine/Math.h"

namespace zavrik {

class World;

// The screen size in pixels: the renderer's drawable area, or the world camera's screen size when
// running without a renderer.
Vec2 UiScreenSize(World& world);

// Screen pixels along the bottom edge that the screen-space canvases leave to something drawn over
// them (a banner advertisement): their roots fill the screen above it. One per world,
// `world.Get<UiSafeArea>()`; 0 unless something claims the strip. A canvas with `ignoreSafeArea`
// keeps the whole screen.
struct UiSafeArea {
    float bottom = 0;
    static std::unique_ptr<UiSafeArea> CreateDefault(World&) { return std::make_unique<UiSafeArea>(); }
};

// Pointer space -> UI world space (z = 0) and back.
Vec3 ScreenToUiWorld(World& world, Vec2 screenTopLeft);
Vec2 UiWorldToScreen(World& world, Vec3 uiWorld);

// The camera that renders the layers. UI world space is screen space (y up), so its conversions only
// flip between the pointer's top-left origin and the UI world's bottom-left one.
class UiCamera {
  public:
    explicit UiCamera(World* world = nullptr) : world_(world) {}
    void SetWorld(World* world) { world_ = world; }
    // A screen point with y up (pixels from the bottom-left) to UI world space, and back.
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return {screen.x, screen.y, 0}; }
    Vec3 WorldToScreenPoint(Vec3 uiWorld) const { return uiWorld; }
    // A pointer position (top-left origin) to UI world space.
    Vec3 PointerToWorldPoint(Vec2 pointer) const;

  private:
    World* world_;
};

}  // namespace zavrik
