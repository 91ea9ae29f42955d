/*
 * Holds what drawn canvas elements share: the colour they are drawn with, their hit test and the
 * last step into the draw list. A subclass builds its vertices with DrawColor and LocalToScreen,
 * then calls Emit, which applies mesh effects and clipping.
 */
#include "ui/Graphic.h"

#include <vector>

#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/MeshEffect.h"

namespace zavrik {

std::shared_ptr<const UiMaterial> UiMaterial::Grey() {
    static auto grey = std::make_shared<const UiMaterial>(UiMaterial{"Grey", true});
    return grey;
}

Color UiMaterial::Apply(Color c) const {
    if (!greyscale) return c;
    // The weights sum to 1, so white becomes 0.8 and pure red about 0.24; alpha is kept.
    float l = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * 0.8f;
    return {l, l, l, c.a};
}

void Graphic::Awake() {
    EnsureRect(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    RectTransform* rt = rect_.Get();
    // The cached reference is looked up again when it has died or belongs to another object.
    if (!rt || rt->gameObject() != gameObject()) {
        rt = gameObject()->GetComponent<RectTransform>();
        rect_ = Ref<RectTransform>(rt);
    }
    return rt;
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Color Graphic::DrawColor() const {
    Color c = color * tint_;
    return material ? material->Apply(c) : c;
}

bool Graphic::Raycast(Vec2 p) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(p);
}

Vec2 Graphic::LocalToScreen(const Mat4& m, Vec2 local, float screenHeight) const {
    Vec3 w = m.MultiplyPoint({local.x, local.y, 0});
    // Flips y to a top-left origin: on a screen 1334 high, y 1300 becomes 34.
    return {w.x, screenHeight - w.y};
}

void Graphic::Emit(DrawList& list, const UiDrawContext& ctx, TextureHandle tex, const Vertex* v, size_t nv,
                   const uint32_t* idx, size_t ni) {
    if (ni == 0) return;
    thread_local std::vector<MeshEffect*> effects;
    thread_local std::vector<Vertex> modified;
    effects.clear();
    gameObject()->GetComponents(effects);
    std::erase_if(effects, [](MeshEffect* e) { return !e->isActiveAndEnabled(); });
    if (!effects.empty()) {
        // Effects write in place, so they get a copy of the caller's const vertices. They cannot
        // change the count, which keeps the indices valid.
        modified.assign(v, v + nv);
        for (MeshEffect* e : effects) e->ModifyMesh(modified.data(), modified.size());
        // An override look (grey) holds over whatever colours the effects chose.
        if (material)
            for (Vertex& x : modified) x.color = material->Apply(x.color);
        v = modified.data();
        effects.clear();
    }
    list.AddTriangles(ctx.layer, ctx.depth, tex, v, nv, idx, ni);
    if (ctx.clip) {
        // The clip goes on the list's last command, so this must directly follow AddTriangles.
        DrawCommand& c = list.commands.back();
        c.clip = true;
        c.clipX = ctx.clipX;
        c.clipY = ctx.clipY;
        c.clipW = ctx.clipW;
        c.clipH = ctx.clipH;
    }
}

}  // namespace zavrik
