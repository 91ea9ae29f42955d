#pragma once
// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).

#include <cmath>

#include "engine/Math.h"

namespace zavrik::anim {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // This transform after `o` (first o, then this).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Affine2 Inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // Translate * rotate (degrees, counter-clockwise in a y-up space) * scale.
    static Affine2 FromTRS(float x, float y, float rotationDeg, float scaleX, float scaleY) {
        float r = rotationDeg * kDeg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }

    // Model space (y up, units of art pixels) to screen pixels (y down): the model's origin lands on
    // `screen`, one model unit becomes `pixelsPerUnit` pixels, mirrored horizontally when `flipX`.
    static Affine2 ModelToScreen(Vec2 screen, float pixelsPerUnit, bool flipX = false) {
        return {flipX ? -pixelsPerUnit : pixelsPerUnit, 0, 0, -pixelsPerUnit, screen.x, screen.y};
    }
};

// An axis-aligned box.
struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    float Width() const { return maxX - minX; }
    float Height() const { return maxY - minY; }
    void Add(Vec2 p);
    void Add(const Bounds& o) {
        if (!o.empty) Add(Vec2{o.minX, o.minY}), Add(Vec2{o.maxX, o.maxY});
    }
};

inline void Bounds::Add(Vec2 p) {
    if (empty) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        empty = false;
        return;
    }
    minX = p.x < minX ? p.x : minX;
    maxX = p.x > maxX ? p.x : maxX;
    minY = p.y < minY ? p.y : minY;
    maxY = p.y > maxY ? p.y : maxY;
}

}  // namespace zavrik::anim
