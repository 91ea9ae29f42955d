/*
 * Places a root canvas in screen space, sizes the rectangles below it, then walks its subtree for
 * drawing or for pointer hits. Draw and Raycast share Walk, which carries layer, alpha, clip and
 * blocking down the tree and numbers the graphics, so hits sort in the order things are drawn.
 * Layout has to run before each walk, because clips and hit tests read the rectangles' final
 * corners. Nested canvases are drawn by their root's walk and only alter the state passed down.
 */
#include "ui/Canvas.h"

#include <algorithm>

#include "ui/CanvasScaler.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"
#include "ui/UiSpace.h"
#include "ui/detail/UiKinds.h"

namespace zavrik {
using detail::FindUi;
using detail::KindOf;
using detail::UiKind;

namespace {
// Shared by all worlds and only ever raised, so a canvas that is enabled again moves behind its
// equals in the sort, which puts it on top.
uint64_t g_enableCounter = 0;

Canvas* CanvasOn(const GameObject* g) {
    return FindUi<Canvas>(g, UiKind::Canvas);
}
}  // namespace

Canvas::~Canvas() {
    // Covers a canvas destroyed without being disabled first; otherwise the world would keep a
    // pointer to a dead drawable.
    if (drawing_ && gameObject()) world().RemoveDrawable(this);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = CanvasOn(p); c && c->enabled()) return false;
    return true;
}

// Goes on to the top rather than stopping at the first match, so the outermost enabled canvas
// wins.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = CanvasOn(p); c && c->enabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (auto* s = FindUi<CanvasScaler>(gameObject(), UiKind::Scaler); s && s->enabled())
        return s->ComputeScaleFactor(AreaSize());
    return 1.0f;
}

Vec2 Canvas::AreaSize(float* bottom) const {
    Vec2 screen = UiScreenSize(world());
    float inset = 0;
    // The inset is limited to half the screen: on a height of 800 a strip of 500 counts as 400,
    // leaving an area 400 high.
    if (!ignoreSafeArea && renderMode != RenderMode::WorldSpace)
        if (const UiSafeArea* area = world().Find<UiSafeArea>())
            inset = std::clamp(area->bottom, 0.0f, screen.y * 0.5f);
    if (bottom) *bottom = inset;
    return {screen.x, screen.y - inset};
}

// A world-space canvas takes its size from its rectangle, or zero without one. Others divide the
// covered pixels by the scale: 1920 x 1080 at scale 2 is 960 x 540 units.
Vec2 Canvas::CanvasSize() const {
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = gameObject()->GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : Vec2{};
    }
    float s = scaleFactor();
    Vec2 area = AreaSize();
    return s > 0 ? area / s : area;
}

void Canvas::RefreshRoot() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto* rt = EnsureRect(gameObject());
    rt->pivot = {0.5f, 0.5f};
    float bottom = 0;
    Vec2 area = AreaSize(&bottom);
    float s = scaleFactor();
    Transform& t = gameObject()->transform();
    Vec3 parentScale =
        gameObject()->parent() ? gameObject()->parent()->transform().lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // Cancels the parents' scale so that the world scale comes out as `s`: with s = 3 under a
    // parent scaled by 2, the local scale is 1.5. A zero parent scale is left out of the division.
    t.SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z)});
    t.SetLocalEulerAngles({});
    // The pivot is central, so this is the middle of the covered area. With a screen height of 800
    // and a strip of 100 the area is 700 high and y is 100 + 350 = 450.
    t.SetPosition({area.x * 0.5f, bottom + area.y * 0.5f, 0});
}

namespace {
// Parents are synced before their children, which take their size from them. Inactive branches are
// skipped and catch up in the first layout after they are activated.
void SyncTree(GameObject* g) {
    for (size_t i = 0; i < g->childCount(); ++i) {
        GameObject* c = g->GetChild(i);
        if (!c->activeInHierarchy()) continue;
        if (auto* rt = FindUi<RectTransform>(c, UiKind::Rect)) rt->SyncToParent();
        SyncTree(c);
    }
}
}  // namespace

void Canvas::Layout() {
    RefreshRoot();
    SyncTree(gameObject());
}

// A nested canvas without its own sorting takes the layer of the nearest enabled canvas above.
// Otherwise the root's mode picks the base: order 5 gives 100006 on an overlay root and 6 on a
// camera root, and a negative order counts as 0.
int32_t Canvas::DrawLayer() const {
    if (!isRootCanvas() && !overrideSorting) {
        for (GameObject* p = gameObject()->parent(); p; p = p->parent())
            if (auto* c = CanvasOn(p); c && c->enabled()) return c->DrawLayer();
    }
    const Canvas* root = isRootCanvas() ? this : const_cast<Canvas*>(this)->rootCanvas();
    int32_t base = root->renderMode == RenderMode::ScreenSpaceOverlay ? kOverlayLayerBase : 0;
    return base + 1 + std::max<int32_t>(0, sortingOrder);
}

float Canvas::DrawDepth() const {
    const Canvas* root = isRootCanvas() ? this : const_cast<Canvas*>(this)->rootCanvas();
    // Negated so that ascending order puts the farther canvas first: distance 100 gives -100,
    // which sorts before -50.
    return root->renderMode == RenderMode::ScreenSpaceCamera ? -root->planeDistance : 0.0f;
}

void Canvas::OnEnable() {
    enableOrder_ = ++g_enableCounter;
    EnsureRect(gameObject());
    if (isRootCanvas()) {
        RefreshRoot();
        world().AddDrawable(this);
        // Records the registration, so that OnDisable removes just what was added even if the
        // canvas has become nested meanwhile. Draw tests for the root again for the same reason.
        drawing_ = true;
    }
}

void Canvas::OnDisable() {
    if (drawing_) world().RemoveDrawable(this);
    drawing_ = false;
}

bool Canvas::Hit::operator<(const Hit& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (depth != o.depth) return depth < o.depth;
    if (canvasOrder != o.canvasOrder) return canvasOrder < o.canvasOrder;
    return order < o.order;
}

// `ctx`, `blocks` and `raycaster` are passed by value, so what an object changes reaches its
// subtree but not its siblings. `order` is a reference and counts on through the whole tree.
void Canvas::Walk(GameObject* g, UiDrawContext ctx, bool blocks, GraphicRaycaster* raycaster, int& order,
                  const WalkFn& fn) {
    if (!g->activeInHierarchy() || g->IsDestroyQueued()) return;
    // One look at the object's behaviours; the rectangle (on every UI object) is skipped fast.
    Canvas* nested = nullptr;
    CanvasGroup* group = nullptr;
    bool mask = false;
    // The scratch list works as a stack: this object's graphics start here and are dropped before
    // its children are walked.
    size_t firstGraphic = graphics_.size();
    for (auto& bp : g->behaviours()) {
        Behaviour* b = bp.get();
        switch (KindOf(b)) {
            case UiKind::Graphic:
                if (b->enabled()) graphics_.push_back(static_cast<Graphic*>(b));
                break;
            case UiKind::Canvas:
                if (!nested) nested = static_cast<Canvas*>(b);
                break;
            case UiKind::Group:
                if (!group) group = static_cast<CanvasGroup*>(b);
                break;
            case UiKind::Raycaster:
                raycaster = static_cast<GraphicRaycaster*>(b);
                break;
            case UiKind::Mask:
                mask = mask || b->enabled();
                break;
            default:
                break;
        }
    }
    auto done = [&] { graphics_.resize(firstGraphic); };
    // The walk's own canvas is left out, as the caller has already put its layer in `ctx`.
    if (g != gameObject() && nested) {
        if (!nested->enabled()) return done();  // a disabled canvas hides what it holds
        if (nested->overrideSorting) ctx.layer = nested->DrawLayer();
    }
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents starts
    // afresh with its own values, and a disabled one has no effect.
    if (group && group->enabled()) {
        if (group->ignoreParentGroups) {
            ctx.alpha = group->alpha;
            blocks = group->blocksRaycasts;
        } else {
            ctx.alpha *= group->alpha;
            blocks = blocks && group->blocksRaycasts;
        }
    }
    if (mask)
        if (auto* rt = FindUi<RectTransform>(g, UiKind::Rect)) {
            UiRect b = ScreenBounds(*rt);
            // Nested masks intersect: 0 to 100 with 80 to 150 leaves x = 80 and width 20. Masks
            // that do not overlap give a size of 0 instead of a negative one.
            if (ctx.clip) {
                float x0 = std::max(b.x, ctx.clipX), y0 = std::max(b.y, ctx.clipY);
                float x1 = std::min(b.x + b.width, ctx.clipX + ctx.clipW);
                float y1 = std::min(b.y + b.height, ctx.clipY + ctx.clipH);
                b = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            ctx.clip = true;
            ctx.clipX = b.x;
            ctx.clipY = b.y;
            ctx.clipW = b.width;
            ctx.clipH = b.height;
        }
    // An object's own graphics come before its children's, so children are drawn on top. The mask
    // set above clips them too.
    for (size_t i = firstGraphic; i < graphics_.size(); ++i)
        fn(graphics_[i], ctx, blocks, raycaster, order++);
    done();
    // Drawing never adds children; an index walk stays safe anyway.
    for (size_t i = 0; i < g->childCount(); ++i) Walk(g->GetChild(i), ctx, blocks, raycaster, order, fn);
}

void Canvas::Draw(DrawList& list, const Camera& /*camera*/) {
    if (!isRootCanvas() || !gameObject()->activeInHierarchy()) return;
    UiLayoutPass pass;
    Layout();
    UiDrawContext ctx;
    ctx.layer = DrawLayer();
    ctx.depth = DrawDepth();
    ctx.screen = UiScreenSize(world());
    int order = 0;
    Walk(gameObject(), ctx, true, nullptr, order,
         [&list](Graphic* g, const UiDrawContext& c, bool, GraphicRaycaster*, int) {
             if (c.alpha > 0) g->Populate(list, c);
         });
}

void Canvas::Raycast(Vec2 p, std::vector<Hit>& out) {
    if (!gameObject()->activeInHierarchy()) return;
    UiLayoutPass pass;
    Layout();
    UiDrawContext ctx;
    ctx.layer = DrawLayer();
    ctx.depth = DrawDepth();
    ctx.screen = UiScreenSize(world());
    int order = 0;
    // Tests run from cheap to costly, with the graphic's own test last. Alpha is not tested, so a
    // fully transparent graphic can still be hit.
    Walk(gameObject(), ctx, true, nullptr, order,
         [&](Graphic* g, const UiDrawContext& c, bool blocks, GraphicRaycaster* rc, int o) {
             if (!blocks || !g->raycastTarget) return;
             if (c.clip &&
                 !(p.x >= c.clipX && p.x <= c.clipX + c.clipW && p.y >= c.clipY && p.y <= c.clipY + c.clipH))
                 return;
             // The graphic belongs to the nearest canvas that has a raycaster; that one must be on.
             if (!rc || !rc->isActiveAndEnabled()) return;
             if (!g->Raycast(p)) return;
             // Hits under nested canvases also carry this canvas's enable order, as they are drawn
             // in its walk.
             out.push_back({g, c.layer, c.depth, enableOrder_, uint32_t(o)});
         });
}

bool GroupsAllowInteraction(const GameObject* g) {
    for (const GameObject* a = g; a; a = a->parent())
        if (auto* cg = FindUi<CanvasGroup>(a, UiKind::Group); cg && cg->enabled()) {
            // Tested before `ignoreParentGroups`, so a group that ignores its parents can still
            // turn its own widgets off.
            if (!cg->interactable) return false;
            if (cg->ignoreParentGroups) return true;
        }
    return true;
}

UiRect ScreenBounds(const RectTransform& rt) {
    auto corners = rt.GetWorldCorners();
    float h = UiScreenSize(rt.world()).y;
    // Flips y, which grows upwards in world space: on a screen 800 high, corners from y = 100 to
    // 300 give a top of 500 and a height of 200. All four corners are compared so that a rotated
    // rectangle is fully enclosed.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = h - corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, h - c.y);
        y1 = std::max(y1, h - c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace zavrik
