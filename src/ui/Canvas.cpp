#include "ui/Canvas.h"

#include <algorithm>

#include "ui/CanvasScaler.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"
#include "ui/UiSpace.h"

namespace zavrik {
namespace {
uint64_t g_enableCounter = 0;
}

Canvas::~Canvas() {
    if (drawing_ && gameObject()) world().RemoveDrawable(this);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (auto* s = gameObject()->GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ComputeScaleFactor(UiScreenSize(world()));
    return 1.0f;
}

Vec2 Canvas::CanvasSize() const {
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = gameObject()->GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : Vec2{};
    }
    float s = scaleFactor();
    Vec2 screen = UiScreenSize(world());
    return s > 0 ? screen / s : screen;
}

void Canvas::RefreshRoot() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto* rt = EnsureRect(gameObject());
    rt->pivot = {0.5f, 0.5f};
    Vec2 screen = UiScreenSize(world());
    float s = scaleFactor();
    Transform& t = gameObject()->transform();
    Vec3 parentScale =
        gameObject()->parent() ? gameObject()->parent()->transform().lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    t.SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z)});
    t.SetLocalEulerAngles({});
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

namespace {
void SyncTree(GameObject* g) {
    for (size_t i = 0; i < g->childCount(); ++i) {
        GameObject* c = g->GetChild(i);
        if (!c->activeInHierarchy()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) rt->SyncToParent();
        SyncTree(c);
    }
}
}  // namespace

void Canvas::Layout() {
    RefreshRoot();
    SyncTree(gameObject());
}

int32_t Canvas::DrawLayer() const {
    if (!isRootCanvas() && !overrideSorting) {
        for (GameObject* p = gameObject()->parent(); p; p = p->parent())
            if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->DrawLayer();
    }
    const Canvas* root = isRootCanvas() ? this : const_cast<Canvas*>(this)->rootCanvas();
    int32_t base = root->renderMode == RenderMode::ScreenSpaceOverlay ? kOverlayLayerBase : 0;
    return base + 1 + std::max<int32_t>(0, sortingOrder);
}

float Canvas::DrawDepth() const {
    const Canvas* root = isRootCanvas() ? this : const_cast<Canvas*>(this)->rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceCamera ? -root->planeDistance : 0.0f;
}

void Canvas::OnEnable() {
    enableOrder_ = ++g_enableCounter;
    EnsureRect(gameObject());
    if (isRootCanvas()) {
        RefreshRoot();
        world().AddDrawable(this);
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

void Canvas::Walk(GameObject* g, UiDrawContext ctx, bool blocks, int& order,
                  const std::function<void(Graphic*, const UiDrawContext&, bool, int)>& fn) {
    if (!g->activeInHierarchy() || g->IsDestroyQueued()) return;
    if (g != gameObject()) {
        if (auto* c = g->GetComponent<Canvas>()) {
            if (!c->enabled()) return;  // a disabled canvas hides what it holds
            if (c->overrideSorting) ctx.layer = c->DrawLayer();
        }
    }
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
        if (cg->ignoreParentGroups) {
            ctx.alpha = cg->alpha;
            blocks = cg->blocksRaycasts;
        } else {
            ctx.alpha *= cg->alpha;
            blocks = blocks && cg->blocksRaycasts;
        }
    }
    if (auto* m = g->GetComponent<RectMask2D>(); m && m->enabled()) {
        if (auto* rt = g->GetComponent<RectTransform>()) {
            UiRect b = ScreenBounds(*rt);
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
    }
    for (auto& b : g->behaviours())
        if (auto* gr = dynamic_cast<Graphic*>(b.get()); gr && gr->enabled()) fn(gr, ctx, blocks, order++);
    // Children may be added by callbacks of other systems, never by drawing; index walk stays safe.
    for (size_t i = 0; i < g->childCount(); ++i) Walk(g->GetChild(i), ctx, blocks, order, fn);
}

void Canvas::Draw(DrawList& list, const Camera& /*camera*/) {
    if (!isRootCanvas() || !gameObject()->activeInHierarchy()) return;
    Layout();
    UiDrawContext ctx;
    ctx.layer = DrawLayer();
    ctx.depth = DrawDepth();
    ctx.screen = UiScreenSize(world());
    int order = 0;
    Walk(gameObject(), ctx, true, order, [&list](Graphic* g, const UiDrawContext& c, bool, int) {
        if (c.alpha > 0) g->Populate(list, c);
    });
}

void Canvas::Raycast(Vec2 p, std::vector<Hit>& out) {
    if (!gameObject()->activeInHierarchy()) return;
    Layout();
    UiDrawContext ctx;
    ctx.layer = DrawLayer();
    ctx.depth = DrawDepth();
    ctx.screen = UiScreenSize(world());
    int order = 0;
    Walk(gameObject(), ctx, true, order, [&](Graphic* g, const UiDrawContext& c, bool blocks, int o) {
        if (!blocks || !g->raycastTarget) return;
        if (c.clip &&
            !(p.x >= c.clipX && p.x <= c.clipX + c.clipW && p.y >= c.clipY && p.y <= c.clipY + c.clipH))
            return;
        // The graphic belongs to the nearest canvas that has a raycaster; that one must be on.
        GraphicRaycaster* rc = nullptr;
        for (GameObject* a = g->gameObject(); a; a = a->parent())
            if ((rc = a->GetComponent<GraphicRaycaster>())) break;
        if (!rc || !rc->isActiveAndEnabled()) return;
        if (!g->Raycast(p)) return;
        out.push_back({g, c.layer, c.depth, enableOrder_, uint32_t(o)});
    });
}

bool GroupsAllowInteraction(const GameObject* g) {
    for (const GameObject* a = g; a; a = a->parent())
        if (auto* cg = a->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            if (!cg->interactable) return false;
            if (cg->ignoreParentGroups) return true;
        }
    return true;
}

UiRect ScreenBounds(const RectTransform& rt) {
    auto corners = rt.GetWorldCorners();
    float h = UiScreenSize(rt.world()).y;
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
