#include "platform/detail/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

namespace zavrik::detail {
namespace {

// x * y / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// `src` (straight alpha) over the opaque `dst`.
inline uint32_t Over(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    uint32_t ia = 255 - sa;
    uint32_t r = Mul255(sr, sa) + Mul255((dst >> 16) & 0xFF, ia);
    uint32_t g = Mul255(sg, sa) + Mul255((dst >> 8) & 0xFF, ia);
    uint32_t b = Mul255(sb, sa) + Mul255(dst & 0xFF, ia);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

inline void Plot(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    dst = a == 255 ? (0xFF000000u | r << 16 | g << 8 | b) : Over(dst, r, g, b, a);
}

RasterClip Bound(const RasterImage& canvas, RasterClip c) {
    return {std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, canvas.width),
            std::min(c.y1, canvas.height)};
}

// A value that varies linearly over the triangle: f(x, y) = f0 + dx * (x - x0) + dy * (y - y0).
struct Plane {
    float f0 = 0, dx = 0, dy = 0;
    float At(float x, float y, float x0, float y0) const { return f0 + dx * (x - x0) + dy * (y - y0); }
};

// 0..255 from a colour channel; not-a-number counts as 0.
inline float Channel(float v) {
    return v > 0 ? std::min(v, 1.0f) * 255.0f : 0.0f;
}

// A pixel index from a coordinate already known to be finite, kept in a range an int holds.
inline int PixelIndex(float v) {
    return int(std::clamp(std::ceil(v - 0.5f), -1e8f, 1e8f));
}

// Texture coordinates far outside the image are as good as clamped; this keeps them convertible.
constexpr float kMaxTexel = 1e7f;

struct Edge {
    float xa, ya, yb, dxdy;  // ya < yb
};

// Pixels [c0, c1) of one row from texture coordinates (texels) starting at (u, w) and stepping by
// (du, dw); `shade(dst, texel)` writes each.
template <class Shade>
inline void TexturedSpan(uint32_t* out, int c0, int c1, float u, float w, float du, float dw,
                         const RasterImage& texture, Shade shade) {
    const uint32_t* tex = texture.pixels;
    const size_t pitch = size_t(texture.pitch);
    const int tw = texture.width, th = texture.height;
    int n = c1 - c0;
    float uEnd = u + du * float(n - 1), wEnd = w + dw * float(n - 1);
    // Within a texel of the image at both ends (a span edge on the image border, off by rounding):
    // sampling between the clamped ends is what clamping every sample would give, to within a texel.
    auto inside = [](float a, float b, int size) {
        return std::min(a, b) > -1.0f && std::max(a, b) < float(size) + 1.0f;
    };
    if (inside(u, uEnd, tw) && inside(w, wEnd, th)) {
        // 16.16 fixed point without clamping each sample. The step is rounded toward zero, so the walk
        // never passes the span's clamped last sample.
        const float maxU = float(tw) - 1.0f / 256, maxW = float(th) - 1.0f / 256;
        u = std::clamp(u, 0.0f, maxU), uEnd = std::clamp(uEnd, 0.0f, maxU);
        w = std::clamp(w, 0.0f, maxW), wEnd = std::clamp(wEnd, 0.0f, maxW);
        int32_t fu = int32_t(u * 65536.0f), fw = int32_t(w * 65536.0f);
        int32_t su = n > 1 ? (int32_t(uEnd * 65536.0f) - fu) / (n - 1) : 0;
        int32_t sw = n > 1 ? (int32_t(wEnd * 65536.0f) - fw) / (n - 1) : 0;
        for (int x = c0; x < c1; ++x, fu += su, fw += sw)
            shade(out[x], tex[size_t(fw >> 16) * pitch + size_t(fu >> 16)]);
        return;
    }
    for (int x = c0; x < c1; ++x, u += du, w += dw) {
        int tx = std::clamp(int(u), 0, tw - 1), ty = std::clamp(int(w), 0, th - 1);
        shade(out[x], tex[size_t(ty) * pitch + size_t(tx)]);
    }
}

}  // namespace

void RasterClear(const RasterImage& canvas, uint32_t argb) {
    for (int y = 0; y < canvas.height; ++y)
        std::fill_n(canvas.pixels + size_t(y) * size_t(canvas.pitch), canvas.width, argb);
}

namespace {

// Fills the convex polygon v[0..n) (3 or 4 corners); every value is interpolated over the plane of
// the first three corners, which the caller has checked holds for the fourth.
void FillConvex(const RasterImage& canvas, RasterClip clip, const RasterImage* texture,
                const Vertex* const* v, int n, uint32_t colourOverride) {
    clip = Bound(canvas, clip);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    // Shapes wholly outside the clip (another strip's) are dropped before any set-up.
    float left = v[0]->pos.x, right = left, top = v[0]->pos.y, bottom = top;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = v[i]->pos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    if (PixelIndex(bottom) <= clip.y0 || PixelIndex(top) >= clip.y1 || PixelIndex(right) <= clip.x0 ||
        PixelIndex(left) >= clip.x1)
        return;
    const Vertex &a = *v[0], &b = *v[1], &c = *v[2];
    float x0 = a.pos.x, y0 = a.pos.y;
    float e1x = b.pos.x - x0, e1y = b.pos.y - y0, e2x = c.pos.x - x0, e2y = c.pos.y - y0;
    float area = e1x * e2y - e2x * e1y;
    if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
    float inv = 1.0f / area;
    auto plane = [&](float f0, float f1, float f2) {
        float d1 = f1 - f0, d2 = f2 - f0;
        return Plane{f0, (d1 * e2y - d2 * e1y) * inv, (d2 * e1x - d1 * e2x) * inv};
    };

    // Colours as 0..255, constant when the three vertices agree (the usual case).
    float col[3][4];
    for (int i = 0; i < 3; ++i) {
        const Color& k = v[i]->color;
        col[i][0] = Channel(k.r);
        col[i][1] = Channel(k.g);
        col[i][2] = Channel(k.b);
        col[i][3] = Channel(k.a);
        if (colourOverride >> 24) {
            col[i][0] = float((colourOverride >> 16) & 0xFF);
            col[i][1] = float((colourOverride >> 8) & 0xFF);
            col[i][2] = float(colourOverride & 0xFF);
        }
    }
    bool uniform = true;
    for (int k = 0; k < 4; ++k) uniform = uniform && col[0][k] == col[1][k] && col[0][k] == col[2][k];
    Plane cp[4];
    for (int k = 0; k < 4; ++k) cp[k] = plane(col[0][k], col[1][k], col[2][k]);
    uint32_t ur = uint32_t(col[0][0] + 0.5f), ug = uint32_t(col[0][1] + 0.5f),
             ub = uint32_t(col[0][2] + 0.5f), ua = uint32_t(col[0][3] + 0.5f);
    bool white = uniform && ur == 255 && ug == 255 && ub == 255 && ua == 255;
    if (uniform && ua == 0) return;

    Plane pu, pv;
    int tw = 0, th = 0;
    if (texture) {
        tw = texture->width;
        th = texture->height;
        if (tw <= 0 || th <= 0) return;
        for (int i = 0; i < n; ++i) {
            float u = v[i]->uv.x * float(tw), w = v[i]->uv.y * float(th);
            if (!(std::fabs(u) < kMaxTexel) || !(std::fabs(w) < kMaxTexel)) return;
        }
        pu = plane(a.uv.x * float(tw), b.uv.x * float(tw), c.uv.x * float(tw));
        pv = plane(a.uv.y * float(th), b.uv.y * float(th), c.uv.y * float(th));
    }

    Edge edges[4];
    int nEdges = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = v[i]->pos, q = v[(i + 1) % n]->pos;
        if (p.y == q.y) continue;  // a horizontal edge bounds no row
        // Ordered the same way from both triangles that share it, so both compute the same x.
        bool pFirst = p.y < q.y;
        Vec2 lo = pFirst ? p : q, hi = pFirst ? q : p;
        edges[nEdges++] = {lo.x, lo.y, hi.y, (hi.x - lo.x) / (hi.y - lo.y)};
    }
    int row0 = std::max(clip.y0, PixelIndex(top));
    int row1 = std::min(clip.y1, PixelIndex(bottom));

    for (int row = row0; row < row1; ++row) {
        float yc = float(row) + 0.5f;
        float xl = 1e30f, xr = -1e30f;
        for (int i = 0; i < nEdges; ++i) {
            const Edge& e = edges[i];
            if (yc < e.ya || yc > e.yb) continue;
            float x = e.xa + (yc - e.ya) * e.dxdy;
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xl < xr)) continue;
        int c0 = std::max(clip.x0, PixelIndex(xl));
        int c1 = std::min(clip.x1, PixelIndex(xr));
        if (c0 >= c1) continue;
        uint32_t* out = canvas.pixels + size_t(row) * size_t(canvas.pitch);
        float xc = float(c0) + 0.5f;
        if (!texture) {
            if (uniform) {
                for (int x = c0; x < c1; ++x) Plot(out[x], ur, ug, ub, ua);
            } else {
                float r = cp[0].At(xc, yc, x0, y0), g = cp[1].At(xc, yc, x0, y0),
                      bl = cp[2].At(xc, yc, x0, y0), al = cp[3].At(xc, yc, x0, y0);
                for (int x = c0; x < c1; ++x) {
                    Plot(out[x], uint32_t(std::clamp(r, 0.0f, 255.0f)), uint32_t(std::clamp(g, 0.0f, 255.0f)),
                         uint32_t(std::clamp(bl, 0.0f, 255.0f)), uint32_t(std::clamp(al, 0.0f, 255.0f)));
                    r += cp[0].dx, g += cp[1].dx, bl += cp[2].dx, al += cp[3].dx;
                }
            }
            continue;
        }
        float u = pu.At(xc, yc, x0, y0), w = pv.At(xc, yc, x0, y0);
        if (white) {
            TexturedSpan(out, c0, c1, u, w, pu.dx, pv.dx, *texture, [](uint32_t& dst, uint32_t s) {
                uint32_t sa = s >> 24;
                if (sa == 255)
                    dst = s;
                else if (sa != 0)
                    dst = Over(dst, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, sa);
            });
            continue;
        }
        float r = cp[0].At(xc, yc, x0, y0), g = cp[1].At(xc, yc, x0, y0), bl = cp[2].At(xc, yc, x0, y0),
              al = cp[3].At(xc, yc, x0, y0);
        TexturedSpan(out, c0, c1, u, w, pu.dx, pv.dx, *texture, [&](uint32_t& dst, uint32_t s) {
            uint32_t mr = uniform ? ur : uint32_t(std::clamp(r, 0.0f, 255.0f));
            uint32_t mg = uniform ? ug : uint32_t(std::clamp(g, 0.0f, 255.0f));
            uint32_t mb = uniform ? ub : uint32_t(std::clamp(bl, 0.0f, 255.0f));
            uint32_t ma = uniform ? ua : uint32_t(std::clamp(al, 0.0f, 255.0f));
            Plot(dst, Mul255((s >> 16) & 0xFF, mr), Mul255((s >> 8) & 0xFF, mg), Mul255(s & 0xFF, mb),
                 Mul255(s >> 24, ma));
            r += cp[0].dx, g += cp[1].dx, bl += cp[2].dx, al += cp[3].dx;
        });
    }
}

// True when d = a + c - b in position, texture coordinates and colour: the triangles (a, b, c) and
// (a, c, d) then make one parallelogram with one affine mapping (a sprite quad).
bool Parallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    auto near = [](float want, float got, float tolerance) { return std::fabs(want - got) <= tolerance; };
    return near(a.pos.x + c.pos.x - b.pos.x, d.pos.x, 0.01f) &&
           near(a.pos.y + c.pos.y - b.pos.y, d.pos.y, 0.01f) &&
           near(a.uv.x + c.uv.x - b.uv.x, d.uv.x, 1e-5f) && near(a.uv.y + c.uv.y - b.uv.y, d.uv.y, 1e-5f) &&
           near(a.color.r + c.color.r - b.color.r, d.color.r, 1e-3f) &&
           near(a.color.g + c.color.g - b.color.g, d.color.g, 1e-3f) &&
           near(a.color.b + c.color.b - b.color.b, d.color.b, 1e-3f) &&
           near(a.color.a + c.color.a - b.color.a, d.color.a, 1e-3f);
}

}  // namespace

void RasterTriangle(const RasterImage& canvas, RasterClip clip, const RasterImage* texture, const Vertex& a,
                    const Vertex& b, const Vertex& c, uint32_t colourOverride) {
    const Vertex* v[3] = {&a, &b, &c};
    FillConvex(canvas, clip, texture, v, 3, colourOverride);
}

void RasterTriangles(const RasterImage& canvas, RasterClip clip, const RasterImage* texture,
                     const Vertex* vertices, const uint32_t* indices, size_t indexCount,
                     uint32_t colourOverride) {
    size_t k = 0;
    for (; k + 2 < indexCount; k += 3) {
        const Vertex* v[4] = {&vertices[indices[k]], &vertices[indices[k + 1]], &vertices[indices[k + 2]],
                              nullptr};
        // Two triangles (a, b, c), (a, c, d) of one parallelogram: filled as one shape, half the spans.
        if (k + 5 < indexCount && indices[k + 3] == indices[k] && indices[k + 4] == indices[k + 2]) {
            v[3] = &vertices[indices[k + 5]];
            if (Parallelogram(*v[0], *v[1], *v[2], *v[3])) {
                FillConvex(canvas, clip, texture, v, 4, colourOverride);
                k += 3;
                continue;
            }
        }
        FillConvex(canvas, clip, texture, v, 3, colourOverride);
    }
}

void RasterBlit(const RasterImage& canvas, RasterClip clip, const RasterImage& image, int x, int y, uint8_t r,
                uint8_t g, uint8_t b, uint8_t a) {
    clip = Bound(canvas, clip);
    int x0 = std::max(clip.x0, x), y0 = std::max(clip.y0, y);
    int x1 = std::min(clip.x1, x + image.width), y1 = std::min(clip.y1, y + image.height);
    if (a == 0) return;
    bool plain = r == 255 && g == 255 && b == 255 && a == 255;
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = canvas.pixels + size_t(row) * size_t(canvas.pitch);
        const uint32_t* in = image.pixels + size_t(row - y) * size_t(image.pitch);
        for (int col = x0; col < x1; ++col) {
            uint32_t s = in[col - x];
            if (plain)
                Plot(out[col], (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, s >> 24);
            else
                Plot(out[col], Mul255((s >> 16) & 0xFF, r), Mul255((s >> 8) & 0xFF, g), Mul255(s & 0xFF, b),
                     Mul255(s >> 24, a));
        }
    }
}

}  // namespace zavrik::detail
