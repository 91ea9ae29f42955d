#pragma once
// A drawing surface for UI: draws its subtree into the frame's draw list and places its root so that
// one canvas unit is `scaleFactor` screen pixels.
//
// Draw order: every canvas draws at DrawCommand layer 1 + sort order (never below 1, so the UI stays
// above the world at layer 0); overlay canvases add kOverlayLayerBase and so sit above every camera
// canvas. Within a layer a camera canvas farther away (larger plane distance) is drawn first; then
// canvases draw in the order they were enabled and, inside one, in child order. A nested canvas
// with `overrideSorting` draws its subtree at its own sort order.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/RectTransform.h"

namespace zavrik {

class Graphic;
class GraphicRaycaster;
class UiCamera;
struct UiDrawContext;

// A renderer outside the canvas system whose sort order follows a layer (particles, sprites in UI).
class ISortingOrder {
  public:
    virtual ~ISortingOrder() = default;
    virtual int32_t GetSortingOrder() const = 0;
    virtual void SetSortingOrder(int32_t order) = 0;
};

class Canvas : public Behaviour, public IDrawable {
  public:
    ZAVRIK_CLONEABLE(Canvas)
    Canvas() = default;
    Canvas(const Canvas& o)
        : Behaviour(o),
          IDrawable(),
          renderMode(o.renderMode),
          sortingOrder(o.sortingOrder),
          planeDistance(o.planeDistance),
          overrideSorting(o.overrideSorting),
          ignoreSafeArea(o.ignoreSafeArea),
          worldCamera(o.worldCamera) {}
    ~Canvas() override;

    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    static constexpr int32_t kOverlayLayerBase = 100000;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int32_t sortingOrder = 0;
    float planeDistance = 100;
    // For nested canvases: draw at this canvas's own sort order instead of the parent's.
    bool overrideSorting = false;
    // A root canvas fills the whole screen, the strip of the UiSafeArea included (what is drawn in
    // that strip, or over everything).
    bool ignoreSafeArea = false;
    // The camera of a screen-space-camera canvas (informational: UI world space is fixed).
    UiCamera* worldCamera = nullptr;

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Screen pixels per canvas unit (from the CanvasScaler, 1 without one).
    float scaleFactor() const;
    // The root's size in canvas units.
    Vec2 CanvasSize() const;
    // The screen pixels a root screen-space canvas covers: the screen above the UiSafeArea strip, or
    // the whole screen with `ignoreSafeArea`. Its bottom edge is at `bottom` pixels.
    Vec2 AreaSize(float* bottom = nullptr) const;
    // Places the root canvas's object in UI world space (centre of the screen, scaled); done before
    // every draw and raycast, and whenever asked.
    void RefreshRoot();
    // RefreshRoot, then every active rectangle below follows its parent's size (anchored positions
    // are kept). Runs before every draw and raycast.
    void Layout();

    // The draw list layer of this canvas.
    int32_t DrawLayer() const;
    float DrawDepth() const;

    void Draw(DrawList& list, const Camera& camera) override;

    // A graphic under the pointer, with the key that orders it like drawing does.
    struct Hit {
        Graphic* graphic = nullptr;
        int32_t layer = 0;
        float depth = 0;
        uint64_t canvasOrder = 0;
        uint32_t order = 0;
        bool operator<(const Hit& o) const;  // true when `o` is drawn above this
    };
    // Every raycast-target graphic of this (root) canvas under the point, in draw order.
    void Raycast(Vec2 screenTopLeft, std::vector<Hit>& out);
    uint64_t enableOrder() const { return enableOrder_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    using WalkFn = std::function<void(Graphic*, const UiDrawContext&, bool blocks,
                                      GraphicRaycaster* raycaster, int order)>;
    void Walk(GameObject* g, UiDrawContext ctx, bool blocks, GraphicRaycaster* raycaster, int& order,
              const WalkFn& fn);
    bool drawing_ = false;
    std::vector<Graphic*> graphics_;  // the walk's scratch list
    uint64_t enableOrder_ = 0;
};

// CanvasGroup: alpha, interactivity and pointer blocking for a subtree.
class CanvasGroup : public Behaviour, public IAlphaTarget {
  public:
    ZAVRIK_CLONEABLE(CanvasGroup)
    float alpha = 1;
    // Buttons and toggles below react to the pointer.
    bool interactable = true;
    // Graphics below can be hit by the pointer.
    bool blocksRaycasts = true;
    // Ignore the groups above this one.
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Clips the drawing of its subtree to its rectangle (the viewport of a scroll view).
class RectMask2D : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(RectMask2D)
};

// True when every CanvasGroup at or above `g` lets its widgets be used.
bool GroupsAllowInteraction(const GameObject* g);

// The screen-pixel bounding box (top-left origin) of a rectangle.
UiRect ScreenBounds(const RectTransform& rt);

}  // namespace zavrik
