/*
 * Builds the triangles of a sprite image in one of three ways: a plain quad, a nine-part grid with
 * fixed borders, or a partial fill. Populate skips images that are empty or fully transparent,
 * then picks the builder by type. Shapes are laid out in local space with y up, and turned into
 * screen positions and texture coordinates when the vertices are written. Simple and filled shapes
 * end in AddFan, while the grid writes its own vertices; both paths finish in Emit. The sprite is
 * either the image's own copy or looked up by name and cached.
 */
#include "ui/Image.h"

#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/UiSprites.h"

namespace zavrik {
namespace {

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 top, v1 bottom
};

UvRect SpriteUv(const Sprite* s) {
    // Without a sprite the default full 0 to 1 rectangle is used.
    if (!s) return {};
    return {s->u0, s->v0, s->u1, s->v1};
}

// Texture coordinates of a local point of rectangle `r` (y up) with the sprite's rectangle `uv`.
Vec2 UvAt(const UiRect& r, const UvRect& uv, Vec2 p) {
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
    // Local y grows upwards while v0 is the top, so ty 0, the bottom edge, maps to v1.
    return {uv.u0 + (uv.u1 - uv.u0) * tx, uv.v1 + (uv.v0 - uv.v1) * ty};
}

// Where a ray from `o` along angle `deg` leaves rectangle `r` (o inside or on its edge).
Vec2 RayToEdge(Vec2 o, float deg, const UiRect& r) {
    float dx = std::cos(deg * kDeg2Rad), dy = std::sin(deg * kDeg2Rad);
    // The cosine of 90 degrees comes out as a tiny nonzero float. From an origin on the left edge
    // it could give tx = 0 and collapse the ray onto its origin; as an exact 0 it makes tx
    // infinite and ty decides.
    if (std::fabs(dx) < 1e-5f) dx = 0;
    if (std::fabs(dy) < 1e-5f) dy = 0;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float tx = dx > 0 ? (r.x + r.width - o.x) / dx : dx < 0 ? (r.x - o.x) / dx : inf;
    float ty = dy > 0 ? (r.y + r.height - o.y) / dy : dy < 0 ? (r.y - o.y) / dy : inf;
    // The nearer edge ends the ray; max removes a small negative distance left by rounding.
    float t = std::max(0.0f, std::min(tx, ty));
    return {o.x + dx * t, o.y + dy * t};
}

// Scratch buffers reused by every image, so drawing allocates nothing once they have grown.
std::vector<Vertex>& ScratchVerts() {
    // Every call on a thread empties and returns the same buffer, so a caller must be done with
    // the earlier contents before calling again.
    thread_local std::vector<Vertex> v;
    v.clear();
    return v;
}
std::vector<uint32_t>& ScratchIndices() {
    thread_local std::vector<uint32_t> i;
    i.clear();
    return i;
}

}  // namespace

void Image::SetSprite(std::string name) {
    spriteName_ = std::move(name);
    ownSprite_.reset();
    // Makes the cached lookup stale: sprite() resolves the new name once the registry's generation
    // differs from 0.
    resolvedGeneration_ = 0;
}

void Image::SetOwnSprite(const Sprite& sprite) {
    ownSprite_ = sprite;
    spriteName_ = sprite.name;
}

const Sprite* Image::sprite() const {
    // An own sprite wins over the name until SetSprite clears it. The pointer returned here points
    // into this image.
    if (ownSprite_) return &*ownSprite_;
    const UiSprites& sprites = world().Get<UiSprites>();
    // The name is searched again only when the registry's generation changes, so a failed lookup
    // is also remembered until then.
    if (resolvedGeneration_ != sprites.Generation()) {
        sprite_ = sprites.Find(spriteName_);
        resolvedGeneration_ = sprites.Generation();
    }
    return sprite_;
}

void Image::SetNativeSize() {
    const Sprite* s = sprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // Both anchors are joined at one point so that sizeDelta is the size itself, not an addition
    // to a stretched one. A sprite 200 wide with a multiplier of 2 becomes 100 wide.
    rt->SetAnchors(rt->anchorMin, rt->anchorMin);
    float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    rt->sizeDelta = {s->width / k, s->height / k};
}

void Image::Populate(DrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    Color c = DrawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    switch (type) {
        case Type::Simple:
            AddSimple(list, ctx, r, c);
            break;
        case Type::Sliced:
            AddSliced(list, ctx, r, c);
            break;
        case Type::Filled:
            AddFilled(list, ctx, r, c);
            break;
    }
}

void Image::AddSimple(DrawList& list, const UiDrawContext& ctx, const UiRect& r0, Color c) {
    UiRect r = r0;
    const Sprite* s = sprite();
    if (preserveAspect && s && s->width > 0 && s->height > 0) {
        // The sprite is fitted inside and centred: a square sprite in a 200 by 100 rectangle gets
        // width 100 and x moves by 50.
        float aspect = s->width / s->height;
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const Vec2 quad[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    // Passes the reduced rectangle, so the whole sprite is mapped onto it.
    AddFan(list, ctx, r, quad, 4, c);
}

void Image::AddSliced(DrawList& list, const UiDrawContext& ctx, const UiRect& r, Color c) {
    const Sprite* s = sprite();
    // Without borders or a usable size there is nothing to slice, and the divisions by width and
    // height below need them above zero.
    if (!s || (s->borderLeft + s->borderRight + s->borderTop + s->borderBottom) <= 0 || s->width <= 0 ||
        s->height <= 0) {
        AddSimple(list, ctx, r, c);
        return;
    }
    float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    float bl = s->borderLeft / k, br = s->borderRight / k, bb = s->borderBottom / k, bt = s->borderTop / k;
    // Borders wider than the rectangle shrink together.
    if (bl + br > r.width) {
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving a middle
        // column of zero width.
        float f = r.width / (bl + br);
        bl *= f;
        br *= f;
    }
    if (bb + bt > r.height) {
        float f = r.height / (bb + bt);
        bb *= f;
        bt *= f;
    }
    UvRect uv = SpriteUv(s);
    float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    // Texture cuts use the sprite's unscaled borders: a border of 10 in a width of 100 is always
    // 10% of the texture span, whatever size it is drawn at.
    float us[4] = {uv.u0, uv.u0 + du * s->borderLeft / s->width, uv.u1 - du * s->borderRight / s->width,
                   uv.u1};
    // Runs from bottom to top to match ys, hence from v1 to v0.
    float vs[4] = {uv.v1, uv.v1 - dv * s->borderBottom / s->height, uv.v0 + dv * s->borderTop / s->height,
                   uv.v0};

    Mat4 m = rectTransform()->LocalToWorld();
    std::vector<Vertex>& verts = ScratchVerts();
    std::vector<uint32_t>& idx = ScratchIndices();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            verts.push_back({LocalToScreen(m, {xs[i], ys[j]}, ctx.screen.y), {us[i], vs[j]}, c});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Vertices lie in rows of four from the bottom, so a + 1 is to the right and a + 4
            // above. For i = 2, j = 1 the cell has corners 6, 7, 11 and 10.
            uint32_t a = uint32_t(j * 4 + i);
            uint32_t q[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
            idx.insert(idx.end(), q, q + 6);
        }
    Emit(list, ctx, s->texture, verts.data(), verts.size(), idx.data(), idx.size());
}

void Image::AddFilled(DrawList& list, const UiDrawContext& ctx, const UiRect& r, Color c) {
    float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        UiRect p = r;
        if (fillMethod == FillMethod::Horizontal) {
            p.width = r.width * f;
            if (fillOrigin == 1) p.x = r.x + r.width - p.width;
        } else {
            p.height = r.height * f;
            if (fillOrigin == 1) p.y = r.y + r.height - p.height;
        }
        // Texture coordinates follow the visible part (the sprite is cut, not squeezed).
        const Vec2 quad[4] = {
            {p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}};
        AddFan(list, ctx, r, quad, 4, c);
        return;
    }
    // Radial fills: a fan around the origin point, swept from the origin edge.
    Vec2 o;
    float range = 360, startCw = -90;  // angle where a clockwise sweep begins (degrees, ccw positive)
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height, xm = r.center().x,
                ym = r.center().y;
    // The second modulo brings negative origins into range: -1 becomes 3.
    int org = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial90) {
        range = 90;
        const Vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        // Each start is the edge from which a 90 degree clockwise turn stays inside the rectangle;
        // the bottom-left corner sweeps from 90 down to 0.
        const float starts[4] = {90, 0, -90, 180};
        o = corners[org];
        startCw = starts[org];
    } else if (fillMethod == FillMethod::Radial180) {
        range = 180;
        const Vec2 mids[4] = {{xm, y0}, {x0, ym}, {xm, y1}, {x1, ym}};
        const float starts[4] = {180, 90, 0, -90};
        o = mids[org];
        startCw = starts[org];
    } else {
        o = r.center();
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        startCw = starts[org];
    }
    float sweep = range * f;
    float lo, hi;
    if (fillClockwise) {
        hi = startCw;
        lo = startCw - sweep;
    } else {
        // A counterclockwise fill begins at the other end of the range. Radial90 from the bottom
        // left at half fill covers 90 to 45 clockwise, but 0 to 45 counterclockwise. A full circle
        // starts at the same angle both ways.
        lo = startCw - (range < 360 ? range : 0);
        hi = lo + sweep;
    }
    thread_local std::vector<float> angles;
    angles.assign(1, lo);
    // Rays through the corners inside the sweep are added, because a straight line between the two
    // end rays would cut those corners off.
    const Vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (const Vec2& k : corners) {
        Vec2 d = k - o;
        // A corner that is the origin itself has no direction.
        if (d.Length() < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        while (a <= lo) a += 360;
        while (a - 360 > lo) a -= 360;
        // The angle now lies above lo by at most 360, comparable with the sweep even when lo is
        // -450. Strict tests leave out corners that coincide with an end ray.
        if (a > lo && a < hi) angles.push_back(a);
    }
    angles.push_back(hi);
    std::sort(angles.begin(), angles.end());
    thread_local std::vector<Vec2> pts;
    // The origin goes first because AddFan uses point 0 as the hub. A full Radial90 on a square
    // has rays at 0, 45 and 90, so four points and two triangles.
    pts.assign(1, o);
    for (float a : angles) pts.push_back(RayToEdge(o, a, r));
    AddFan(list, ctx, r, pts.data(), pts.size(), c);
}

// Points must go round the outline in order, with the whole shape visible from the first. Texture
// coordinates are taken relative to r, which may be larger than the shape.
void Image::AddFan(DrawList& list, const UiDrawContext& ctx, const UiRect& r, const Vec2* pts, size_t n,
                   Color c) {
    if (n < 3) return;
    const Sprite* s = sprite();
    UvRect uv = SpriteUv(s);
    Mat4 m = rectTransform()->LocalToWorld();
    std::vector<Vertex>& verts = ScratchVerts();
    for (size_t k = 0; k < n; ++k)
        verts.push_back({LocalToScreen(m, pts[k], ctx.screen.y), UvAt(r, uv, pts[k]), c});
    std::vector<uint32_t>& idx = ScratchIndices();
    // Four points give the triangles 0, 1, 2 and 0, 2, 3.
    for (uint32_t i = 1; i + 1 < n; ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    Emit(list, ctx, s ? s->texture : 0, verts.data(), verts.size(), idx.data(), idx.size());
}

}  // namespace zavrik
