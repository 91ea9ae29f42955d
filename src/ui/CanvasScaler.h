#pragma once
// Scales a root canvas with the screen: constant pixel size, or scale with the screen against a
// reference resolution, matching its width (0), its height (1) or a blend.

#include "engine/GameObject.h"

namespace zavrik {

class CanvasScaler : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(CanvasScaler)
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{750, 1334};
    // 0 matches the width, 1 the height (blended logarithmically in between).
    float matchWidthOrHeight = 0;
    // For ConstantPixelSize.
    float scaleFactor = 1;

    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float ComputeScaleFactor(Vec2 screen) const;
};

}  // namespace zavrik
