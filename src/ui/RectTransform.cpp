/*
 * Resolves UI rectangles from anchors, pivot and size delta, and holds each object's anchored
 * position steady when its reference point moves. Sizes are worked out up the parent chain, ending
 * at a root canvas or the screen. During a UiLayoutPass, parents, sizes and matrices are cached by
 * epoch, so a change made inside a pass may go unseen until the next outermost one. Reading or
 * setting the anchored position runs SyncToParent first.
 */
#include "ui/RectTransform.h"

#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/UiSpace.h"
#include "ui/detail/UiKinds.h"

namespace zavrik {

RectTransform* EnsureRect(GameObject* g) {
    if (!g) return nullptr;
    if (auto* rt = g->GetComponent<RectTransform>()) return rt;
    return g->AddComponent<RectTransform>();
}

namespace {
int g_passDepth = 0;
uint64_t g_epoch = 0;
}  // namespace

// Only the outermost pass starts a new epoch; nested ones share its caches. The first epoch is 1,
// so the zero in a fresh RectTransform never marks a valid cache.
UiLayoutPass::UiLayoutPass() {
    if (g_passDepth++ == 0) ++g_epoch;
}
UiLayoutPass::~UiLayoutPass() {
    --g_passDepth;
}
bool UiLayoutPass::Active() {
    return g_passDepth > 0;
}
uint64_t UiLayoutPass::Epoch() {
    return g_epoch;
}

RectTransform* RectTransform::parentRect() const {
    bool pass = UiLayoutPass::Active();
    // The epoch decides validity, not the pointer, so a cached null (no rectangle above) is reused
    // too.
    if (pass && parentEpoch_ == g_epoch) return parentCache_;
    RectTransform* found = nullptr;
    for (GameObject* p = gameObject()->parent(); p && !found; p = p->parent())
        found = detail::FindUi<RectTransform>(p, detail::UiKind::Rect);
    if (pass) {
        parentCache_ = found;
        parentEpoch_ = g_epoch;
    }
    return found;
}

Mat4 RectTransform::LocalToWorld() const {
    bool pass = UiLayoutPass::Active();
    if (pass && matrixEpoch_ == g_epoch) return matrixCache_;
    const Transform& t = gameObject()->transform();
    Mat4 m = Mat4::TRS(t.localPosition(), t.localEulerAngles(), t.localScale());
    if (GameObject* p = gameObject()->parent()) {
        RectTransform* prt = parentRect();
        // parentRect() may lie several levels up. Its matrix serves only when it sits on the
        // direct parent; otherwise the transforms in between would be skipped.
        m = (prt && prt->gameObject() == p ? prt->LocalToWorld() : p->transform().localToWorldMatrix()) * m;
    }
    if (pass) {
        matrixCache_ = m;
        matrixEpoch_ = g_epoch;
    }
    return m;
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Vec2 RectTransform::ParentSize() const {
    if (RectTransform* p = parentRect()) return p->Size();
    return UiScreenSize(world());
}

Vec2 RectTransform::Size() const {
    bool pass = UiLayoutPass::Active();
    if (pass && sizeEpoch_ == g_epoch) return sizeCache_;
    Vec2 s;
    if (Canvas* c = detail::FindUi<Canvas>(gameObject(), detail::UiKind::Canvas); c && c->isRootCanvas()) {
        s = c->CanvasSize();
    } else {
        Vec2 ps = ParentSize();
        // With a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta.x of -20, the width is 400 *
        // 0.5 - 20 = 180.
        s = {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
             ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    if (pass) {
        sizeCache_ = s;
        sizeEpoch_ = g_epoch;
    }
    return s;
}

UiRect RectTransform::rect() const {
    Vec2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The result is in the parent's local space. With a centred parent 400 wide, anchors 0 to 1 and
// own pivot 0.25, x is -200 + 400 * 0.25 = -100. Without a parent rectangle, a screen-sized one
// centred on the origin is used.
Vec2 RectTransform::AnchorReference() const {
    Vec2 ps;
    Vec2 pmin;
    if (RectTransform* p = parentRect()) {
        UiRect pr = p->rect();
        ps = pr.size();
        pmin = pr.min();
    } else {
        ps = UiScreenSize(world());
        pmin = ps * -0.5f;
    }
    Vec2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
           anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {pmin.x + ps.x * a.x, pmin.y + ps.y * a.y};
}

void RectTransform::SyncToParent() {
    Vec2 ref = AnchorReference();
    const GameObject* parent = gameObject()->parent();
    // On the first sync or after reparenting the local position stays, and the anchored position
    // is measured afresh from the new reference.
    if (synced_ && parent == lastParent_ && !(ref == lastRef_)) {
        Vec3 lp = gameObject()->transform().localPosition();
        lp.x += ref.x - lastRef_.x;
        lp.y += ref.y - lastRef_.y;
        gameObject()->transform().SetLocalPosition(lp);
    }
    lastRef_ = ref;
    lastParent_ = parent;
    synced_ = true;
}

Vec2 RectTransform::anchoredPosition() {
    SyncToParent();
    Vec3 lp = gameObject()->transform().localPosition();
    return {lp.x - lastRef_.x, lp.y - lastRef_.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    SyncToParent();
    Vec3 lp = gameObject()->transform().localPosition();
    gameObject()->transform().SetLocalPosition({lastRef_.x + p.x, lastRef_.y + p.y, lp.z});
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Vec2 ap = anchoredPosition();
    anchorMin = min;
    anchorMax = max;
    // The next sync then only records the new reference, to which the saved anchored position is
    // applied.
    synced_ = false;
    SetAnchoredPosition(ap);
}

void RectTransform::SetStretch() {
    SetAnchors({0, 0}, {1, 1});
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

Vec2 RectTransform::offsetMin() {
    Vec2 ap = anchoredPosition();
    return {ap.x - sizeDelta.x * pivot.x, ap.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() {
    Vec2 ap = anchoredPosition();
    return {ap.x + sizeDelta.x * (1 - pivot.x), ap.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower-left corner and leaves offsetMax() unchanged. With pivot 0.5, size 100 and
// position 10 the offsets are -40 and 60; setting the minimum to -20 gives size 80 and position
// 20, so the maximum is still 60.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta = sizeDelta - d;
    Vec2 ap = anchoredPosition();
    SetAnchoredPosition({ap.x + d.x * (1 - pivot.x), ap.y + d.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta = sizeDelta + d;
    Vec2 ap = anchoredPosition();
    SetAnchoredPosition({ap.x + d.x * pivot.x, ap.y + d.y * pivot.y});
}

// Axis 0 is the width, any other value the height. The anchors stay, so a stretched rectangle
// still changes size with its parent afterwards.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 ps = ParentSize();
    if (axis == 0)
        sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    UiRect r = rect();
    Mat4 m = LocalToWorld();
    return {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.x, r.y + r.height, 0}),
            m.MultiplyPoint({r.x + r.width, r.y + r.height, 0}), m.MultiplyPoint({r.x + r.width, r.y, 0})};
}

Vec2 RectTransform::ScreenCenter() const {
    // Where the next frame draws it: the canvas may have changed size since it was last laid out
    // (the screen's safe area moved).
    if (Canvas* c = canvas()) c->rootCanvas()->Layout();
    UiRect r = rect();
    Vec2 c = r.center();
    Vec3 w = LocalToWorld().MultiplyPoint({c.x, c.y, 0});
    return UiWorldToScreen(world(), w);
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
    Vec3 w = ScreenToUiWorld(world(), p);
    Mat4 m = LocalToWorld();
    // The point takes the pivot's depth, so for a rectangle facing the screen it lands on the
    // local plane. Points on the edges count as inside.
    Vec3 local = m.Inverse().MultiplyPoint({w.x, w.y, m.GetTranslation().z});
    return rect().Contains({local.x, local.y});
}

}  // namespace zavrik
