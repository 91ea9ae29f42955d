#pragma once
// Vertex colours of a two-colour gradient across a mesh.

#include <algorithm>
#include <cstdint>

#include "engine/Math.h"
#include "engine/Render.h"

namespace zavrik {

enum class GradientType : int32_t { Vertical = 0, Horizontal = 1 };

namespace detail {

// Colours `count` vertices from `endColor` at the low end to `startColor` at the high end (bottom to
// top, or left to right), `offset` shifting the blend. `yDown` says the vertices' y grows downwards
// (screen space), so that "top" still means the top of the picture. A mesh without extent along the
// axis gets `endColor` everywhere.
inline void ApplyGradient(Vertex* v, size_t count, GradientType type, float offset, Color startColor,
                          Color endColor, bool yDown) {
    if (count == 0) return;
    auto coord = [&](const Vertex& x) {
        if (type == GradientType::Horizontal) return x.pos.x;
        return yDown ? -x.pos.y : x.pos.y;
    };
    float lo = coord(v[0]), hi = lo;
    for (size_t i = 1; i < count; ++i) {
        lo = std::min(lo, coord(v[i]));
        hi = std::max(hi, coord(v[i]));
    }
    float span = hi - lo;
    for (size_t i = 0; i < count; ++i) {
        float t = span > 0 ? Clamp01((coord(v[i]) - lo) / span - offset) : Clamp01(-offset);
        v[i].color = {
            endColor.r + (startColor.r - endColor.r) * t, endColor.g + (startColor.g - endColor.g) * t,
            endColor.b + (startColor.b - endColor.b) * t, endColor.a + (startColor.a - endColor.a) * t};
    }
}

}  // namespace detail
}  // namespace zavrik
