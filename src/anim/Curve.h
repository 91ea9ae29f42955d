#pragma once
// Interpolation between two keys of a clip: stepped (hold the first value), linear, or a cubic bezier
// easing with control points (x1, y1), (x2, y2) inside the unit square, as CSS cubic-bezier() defines.

#include <cstdint>
#include <vector>

namespace zavrik::anim {

class Curve {
  public:
    enum class Type : uint8_t { Linear, Stepped, Bezier };

    static Curve Linear() { return {}; }
    static Curve Stepped();
    // x1 and x2 are clamped to [0, 1] so that the curve is a function of time.
    static Curve Bezier(float x1, float y1, float x2, float y2);

    Type type() const { return type_; }
    // Eased progress for the fraction `t` (0..1) of the time between the two keys.
    float Apply(float t) const;

    // Exact value of a bezier easing at `t` (solves for the curve parameter); the table used by Apply
    // is built from it.
    static float SolveBezier(float x1, float y1, float x2, float y2, float t);

  private:
    static constexpr int kSamples = 65;
    Type type_ = Type::Linear;
    std::vector<float> table_;  // bezier: eased value at t = i / (kSamples - 1)
};

}  // namespace zavrik::anim
