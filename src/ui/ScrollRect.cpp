/*
 * Scrolls a content rectangle inside a view by drag, inertia and edge correction. The drag
 * handlers place the content from where the press began, while LateUpdate samples its velocity;
 * after release LateUpdate moves it on and brings it back to the edges. Limits are measured in the
 * view's local space by CalculateOffset, and moves go through SetContentPosition, which respects
 * locked axes and reports changes. An axis set by normalized position loses its velocity.
 */
#include "ui/ScrollRect.h"

#include <cmath>

#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {
// Damps the distance pulled past an edge: it grows ever more slowly, stays below viewSize and
// keeps its sign. With a view of 400, a pull of 100 gives (1 - 1 / 1.1375) * 400, about 48.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::Awake() {
    EnsureRect(gameObject());
}

RectTransform* ScrollRect::view() {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::OnCloned(const CloneMap& map) {
    RemapRef(content, map);
    RemapRef(viewport, map);
}

ScrollRect::Bounds ScrollRect::ViewBounds() {
    UiRect r = view()->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() {
    RectTransform* c = content.Get();
    RectTransform* v = view();
    auto corners = c->GetWorldCorners();
    Mat4 inv = v->gameObject()->transform().worldToLocalMatrix();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (auto& w : corners) {
        Vec3 p = inv.MultiplyPoint(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    Bounds vb = ViewBounds();
    Vec2 vsize = vb.max - vb.min;
    for (int axis = 0; axis < 2; ++axis) {
        float& lo = axis == 0 ? mn.x : mn.y;
        float& hi = axis == 0 ? mx.x : mx.y;
        float vs = axis == 0 ? vsize.x : vsize.y;
        float pivot = axis == 0 ? c->pivot.x : c->pivot.y;
        float excess = vs - (hi - lo);
        // With a view 400 high, content 300 high and pivot.y of 1, the extra 100 all goes below,
        // so small content rests at the top.
        if (excess > 0) {
            lo -= excess * pivot;
            hi += excess * (1 - pivot);
        }
    }
    return {mn, mx};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds vb = ViewBounds();
    Bounds cb = ContentBounds();
    auto axis = [&](float cmin, float cmax, float vmin, float vmax, float d) {
        cmin += d;
        cmax += d;
        float minOffset = vmin - cmin, maxOffset = vmax - cmax;
        // A negative result closes a gap at the low edge, a positive one a gap at the high edge.
        // With vmin -200 and cmin -150 the content must move by -50. The bounds are at least as
        // large as the view, so both gaps cannot be open at once.
        if (minOffset < -0.001f) return minOffset;
        if (maxOffset > 0.001f) return maxOffset;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(cb.min.x, cb.max.x, vb.min.x, vb.max.x, delta.x);
    if (vertical) offset.y = axis(cb.min.y, cb.max.y, vb.min.y, vb.max.y, delta.y);
    return offset;
}

// UI world units are screen pixels, so a view scaled by 2 gives 0.5 units per pixel. The x scale
// serves both axes.
float ScrollRect::ViewUnitsPerPixel() {
    float s = view()->gameObject()->transform().lossyScale().x;
    return s != 0 ? 1.0f / s : 1.0f;
}

void ScrollRect::SetContentPosition(Vec2 pos) {
    RectTransform* c = content.Get();
    if (!horizontal) pos.x = c->anchoredPosition().x;
    if (!vertical) pos.y = c->anchoredPosition().y;
    if (!(pos == c->anchoredPosition())) {
        c->SetAnchoredPosition(pos);
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops coasting content at once, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    // From where the finger went down, so the content follows it exactly.
    pointerStart_ = Vec2{e.pressPosition.x, -e.pressPosition.y} * ViewUnitsPerPixel();
    contentStart_ = content->anchoredPosition();
    // Keeps movement from before the drag out of the first velocity sample.
    prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vec2 pointer = Vec2{e.position.x, -e.position.y} * ViewUnitsPerPixel();
    Vec2 pos = contentStart_ + (pointer - pointerStart_);
    Vec2 cur = content->anchoredPosition();
    Vec2 offset = CalculateOffset(pos - cur);
    pos += offset;
    // The offset has already put the content at the edge; elastic movement gives back the damped
    // part, so a pull 100 past the edge of a 400 view shows about 48.
    if (movementType == MovementType::Elastic) {
        Vec2 vsize = ViewBounds().max - ViewBounds().min;
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vsize.x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vsize.y);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = time().unscaledDeltaTime;
    // Also guards the division by dt in the velocity sample below.
    if (dt <= 0) return;
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 pos = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? pos.x : pos.y;
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0) {
                // Spring back over about `elasticity` seconds.
                float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
                p += off * k;
                // At dt 0.02 and elasticity 0.1 each frame closes a fifth of the gap; once less
                // than half a unit would remain, the rest is closed at once.
                if (std::fabs(off * (1 - k)) < 0.5f) p += off * (1 - k);
                v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate. Below one
                // unit per second the content stops.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        SetContentPosition(pos);
        // Checked again after the move, since inertia may have carried the content past an edge or
        // its size may have changed.
        if (movementType == MovementType::Clamped) {
            Vec2 fix = CalculateOffset({});
            if (fix.x != 0 || fix.y != 0) {
                SetContentPosition(c->anchoredPosition() + fix);
                if (fix.x != 0) velocity_.x = 0;
                if (fix.y != 0) velocity_.y = 0;
            }
        }
    }
    if (dragging_ && inertia) {
        Vec2 now = c->anchoredPosition();
        Vec2 v = (now - prevPosition_) / dt;
        // Blends towards the latest speed, by a fifth at dt 0.02, so one uneven frame does not
        // decide the release speed, and holding still before release lets it fade.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
}

Vec2 ScrollRect::normalizedPosition() {
    if (!content) return {};
    Bounds vb = ViewBounds(), cb = ContentBounds();
    auto axis = [](float vmin, float cmin, float csize, float vsize) {
        float hidden = csize - vsize;
        // Nothing is hidden to scroll through, so the result is just one end or the other, and the
        // division by zero is avoided.
        if (hidden <= 0.001f) return vmin > cmin + 0.001f ? 1.0f : 0.0f;
        return (vmin - cmin) / hidden;
    };
    return {axis(vb.min.x, cb.min.x, cb.max.x - cb.min.x, vb.max.x - vb.min.x),
            axis(vb.min.y, cb.min.y, cb.max.y - cb.min.y, vb.max.y - vb.min.y)};
}

// The axes move one after the other, so listeners may be called twice, first with the old y.
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    if (!content) return;
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = (cb.max.x - cb.min.x) - (vb.max.x - vb.min.x);
    // With content 1000 wide and a view of 400, 600 is hidden; v = 0.25 puts the content's left
    // edge 150 left of the view's.
    float target = vb.min.x - v * hidden;
    Vec2 pos = content->anchoredPosition();
    pos.x += target - cb.min.x;
    bool h = horizontal;
    // SetContentPosition ignores a locked axis, so it is unlocked for this call; code can then
    // scroll an axis the user cannot drag.
    horizontal = true;
    SetContentPosition(pos);
    horizontal = h;
    velocity_.x = 0;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = (cb.max.y - cb.min.y) - (vb.max.y - vb.min.y);
    float target = vb.min.y - v * hidden;
    Vec2 pos = content->anchoredPosition();
    pos.y += target - cb.min.y;
    bool vv = vertical;
    vertical = true;
    SetContentPosition(pos);
    vertical = vv;
    velocity_.y = 0;
}

}  // namespace zavrik
