#pragma once
// Draws a dinosaur model inside a UI rectangle: its reference box fitted to the rectangle, feet on
// the bottom edge. The parade centres the feet; the showcase centres the whole box.

#include <algorithm>

#include "anim/Affine2.h"
#include "anim/ModelInstance.h"
#include "engine/Render.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace zavrik::screens {

inline void DrawModelInRect(const anim::ModelInstance& model, RectTransform& rt, DrawList& list,
                            const UiDrawContext& ctx, bool centreBox, bool mirror) {
    const auto corners = rt.GetWorldCorners();  // UI world space: pixels from the bottom-left, y up
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    const anim::Bounds& box = model.model().reference;
    if (w <= 0 || h <= 0 || box.empty || box.Height() <= 0 || box.Width() <= 0) return;
    const float ppu = std::min(h / box.Height(), w / box.Width());
    float footX = (corners[0].x + corners[2].x) * 0.5f;
    if (centreBox) footX -= (box.minX + box.Width() * 0.5f) * ppu;
    const float footY = ctx.screen.y - corners[0].y - (-box.minY) * ppu;
    model.Draw(list, anim::Affine2::ModelToScreen({footX, footY}, ppu, mirror), ctx.layer, ctx.depth);
}

}  // namespace zavrik::screens
