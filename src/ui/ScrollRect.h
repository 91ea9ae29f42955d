#pragma once
// A scroll view: dragging moves `content` inside `viewport` (clamped or elastic at the edges, with
// inertia after release). Put a RectMask2D on the viewport to clip the content. Disabling the
// component stops scrolling; the content's buttons stay usable.

#include "ui/PointerEvents.h"
#include "ui/RectTransform.h"
#include "ui/UiEvent.h"

namespace zavrik {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    ZAVRIK_CLONEABLE(ScrollRect)
    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Behaviour(o),
          IInitializePotentialDragHandler(),
          IBeginDragHandler(),
          IDragHandler(),
          IEndDragHandler(),
          content(o.content),
          viewport(o.viewport),
          horizontal(o.horizontal),
          vertical(o.vertical),
          movementType(o.movementType),
          elasticity(o.elasticity),
          inertia(o.inertia),
          decelerationRate(o.decelerationRate) {}

    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // Defaults to this object's rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    UiEvent<Vec2> onValueChanged;

    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // 0..1 per axis: 0 shows the left / bottom end of the content, 1 the right / top end.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnCloned(const CloneMap& map) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vec2 min, max;
    };
    RectTransform* view();
    Bounds ViewBounds();
    Bounds ContentBounds();  // in the viewport's local space, widened to the view where smaller
    // How far the content must move (in view space) to be back inside, after moving by `delta`.
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 pos);
    float ViewUnitsPerPixel();

    bool dragging_ = false;
    Vec2 velocity_{};
    Vec2 prevPosition_{};
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
};

}  // namespace zavrik
