/*
 * Turns the fraction of time between two keys into eased progress. A bezier is solved once at
 * evenly spaced times when the curve is made, so Apply only interpolates in a table.
 */
#include "anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace zavrik::anim {

namespace {
// One coordinate of a cubic whose end points are 0 and 1: the first term vanishes and the last is
// plain s cubed.
float BezierCoord(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}
float BezierSlope(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}
}  // namespace

Curve Curve::Stepped() {
    Curve c;
    c.type_ = Type::Stepped;
    return c;
}

Curve Curve::Bezier(float x1, float y1, float x2, float y2) {
    // The y values are left unclamped, so an easing may overshoot 0..1.
    x1 = std::clamp(x1, 0.0f, 1.0f);
    x2 = std::clamp(x2, 0.0f, 1.0f);
    Curve c;
    c.type_ = Type::Bezier;
    c.table_.resize(kSamples);
    for (int i = 0; i < kSamples; ++i)
        c.table_[size_t(i)] = SolveBezier(x1, y1, x2, y2, float(i) / float(kSamples - 1));
    return c;
}

float Curve::SolveBezier(float x1, float y1, float x2, float y2, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // x(s) is monotonic for control x in [0, 1]: Newton steps, falling back to bisection.
    float s = t;
    for (int i = 0; i < 6; ++i) {
        float err = BezierCoord(x1, x2, s) - t;
        if (std::fabs(err) < 1e-6f) return BezierCoord(y1, y2, s);
        float slope = BezierSlope(x1, x2, s);
        // A nearly flat slope would throw the next step far away, so bisection takes over.
        if (std::fabs(slope) < 1e-6f) break;
        s -= err / slope;
        if (s < 0 || s > 1) break;
    }
    float lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
        float x = BezierCoord(x1, x2, s);
        if (std::fabs(x - t) < 1e-7f) break;
        // Keeps the answer between `lo` and `hi`, which works because x rises with s.
        if (x < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) * 0.5f;
    }
    return BezierCoord(y1, y2, s);
}

float Curve::Apply(float t) const {
    switch (type_) {
        case Type::Stepped:
            return t >= 1 ? 1.0f : 0.0f;
        case Type::Linear:
            return t;
        case Type::Bezier: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            float f = t * float(kSamples - 1);
            // The min keeps i + 1 inside the table if f rounds up to the last index. For t = 0.26,
            // f is 16.64, so the result lies 0.64 of the way from sample 16 to 17.
            int i = std::min(int(f), kSamples - 2);
            float w = f - float(i);
            return table_[size_t(i)] + (table_[size_t(i + 1)] - table_[size_t(i)]) * w;
        }
    }
    return t;
}

}  // namespace zavrik::anim
