/*
 * Turns a screen size into pixels per canvas unit, with 1 for unusable sizes.
 */
#include "ui/CanvasScaler.h"

#include <cmath>

namespace zavrik {

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Clamp01(matchWidthOrHeight);
    // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at m 0.5 give 1, not 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace zavrik
