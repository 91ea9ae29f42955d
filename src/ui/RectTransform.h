#pragma once
// The rectangle of a UI object inside its parent's rectangle.
//
// Units are canvas units (a canvas is its screen size divided by its scale factor), y up. The
// object's Transform stays the source of truth for its local position, rotation and scale, so moves
// and tweens on the Transform move the widget; the local origin is the pivot. The anchored position
// is the pivot's offset from the anchor reference point (the anchors' point in the parent's rectangle,
// blended by the pivot); when the parent's size changes the local position follows so that the
// anchored position stays what it was.
//
// Sibling order is child order is draw order: later siblings are drawn above earlier ones.

#include <array>
#include <cstdint>

#include "engine/GameObject.h"

namespace zavrik {

class Canvas;

// An axis-aligned rectangle, y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// While one is alive (the canvases open one around each draw and raycast), rectangle sizes, parents
// and world matrices are computed once and reused: nothing moves while a canvas walks its tree.
class UiLayoutPass {
  public:
    UiLayoutPass();
    ~UiLayoutPass();
    UiLayoutPass(const UiLayoutPass&) = delete;
    UiLayoutPass& operator=(const UiLayoutPass&) = delete;
    static bool Active();
    static uint64_t Epoch();
};

class RectTransform : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(RectTransform)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size minus the size the anchors span in the parent.
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 p);
    // Sets anchors and the anchored position together (the anchored position is kept as given).
    void SetAnchors(Vec2 min, Vec2 max);
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void SetStretch();

    // Lower-left and upper-right corners relative to the anchors' corners.
    Vec2 offsetMin();
    Vec2 offsetMax();
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The size in canvas units (the canvas size for a root canvas).
    Vec2 Size() const;
    // Sets the size along one axis, whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The rectangle in local space (relative to the pivot).
    UiRect rect() const;

    // Local to UI world space (the Transform's matrix, reused within a layout pass).
    Mat4 LocalToWorld() const;

    // Corners in world space (UI world space is screen pixels from the bottom-left, y up):
    // bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // The centre of the rectangle in screen pixels from the top-left (the pointer's space), its
    // canvas laid out first.
    Vec2 ScreenCenter() const;
    // True when the screen point (top-left origin, pixels) is inside the rectangle.
    bool ContainsScreenPoint(Vec2 screenTopLeft) const;

    // The nearest RectTransform above this one, or null.
    RectTransform* parentRect() const;
    // The canvas this rectangle belongs to (the nearest one at or above it), or null.
    Canvas* canvas() const;

    // Follow a change of the parent's size so that the anchored position stays put.
    void SyncToParent();

  private:
    Vec2 AnchorReference() const;
    Vec2 ParentSize() const;
    Vec2 lastRef_{};
    const GameObject* lastParent_ = nullptr;
    bool synced_ = false;
    // Layout pass caches (valid while their epoch is the pass's).
    mutable uint64_t sizeEpoch_ = 0, parentEpoch_ = 0, matrixEpoch_ = 0;
    mutable Vec2 sizeCache_{};
    mutable RectTransform* parentCache_ = nullptr;
    mutable Mat4 matrixCache_{};
};

// The RectTransform of `g`, added with default values when it has none.
RectTransform* EnsureRect(GameObject* g);

}  // namespace zavrik
