/*
 * Shows hit points as a bar of stacked colour segments. UpdateHpBar picks the segment and its
 * fill, Update drains the trailing fill down to it, and Draw layers both over the colour of the
 * segment below. SetHpMax resets the bar to full, while UpdateHpMax changes only the divisor used
 * by the next UpdateHpBar.
 */
#include "battle/UIHPBar.h"

#include <algorithm>
#include <cmath>

#include "battle/DinoBase.h"
#include "engine/Render.h"

namespace zavrik {

void UIHPBar::SetHpMax(double max) {
    hpMax = max;
    if (!colorHPs.empty()) {
        barColor = colorHPs.back();
        segment_ = int(colorHPs.size()) - 1;
        bgColor = segment_ > 0 ? colorHPs[size_t(segment_ - 1)] : colorHPNone;
    }
    fill = 1;
}

void UIHPBar::UpdateHpBar(double curHp) {
    float old = fill;
    float value;
    int n = int(colorHPs.size());
    if (n > 0) {
        double per = hpMax / n;
        int i = per > 0 ? int(std::floor(curHp / per)) : 0;
        // With 90 points and three colours each segment holds 30: 45 points give segment 1 filled
        // by half. A full 90 would floor to 3, so the clamp keeps it in segment 2, filled to 1.
        i = std::clamp(i, 0, n - 1);
        segment_ = i;
        barColor = colorHPs[size_t(i)];
        value = per > 0 ? float((curHp - per * i) / per) : 0;
        bgColor = i > 0 ? colorHPs[size_t(i - 1)] : colorHPNone;
    } else {
        value = hpMax > 0 ? float(curHp / hpMax) : 0;
    }
    fill = Clamp01(value);
    // Fills are compared within segments, so a loss that drops into the segment below can also
    // raise the fill; the trail then starts from 1. Otherwise a trail still above the old fill
    // goes on draining from where it is.
    if (old < value)
        effectFill = 1;
    else if (effectFill <= old)
        effectFill = old;
    effectEnabled = true;
}

void UIHPBar::Update() {
    // The camera looks straight down and the bar is drawn facing the screen, so following the
    // camera needs no turn here.
    if (!effectEnabled || fill >= effectFill) return;
    effectFill -= drainPerSecond * time().deltaTime;
    if (effectFill <= fill) {
        effectFill = fill;
        effectEnabled = false;
    }
}

void UIHPBar::Draw(DrawList& list, const Camera& camera) {
    if (!visible) return;
    Transform& t = gameObject()->transform();
    Vec3 pos = t.position();
    float s = std::fabs(t.lossyScale().z);
    float ppu = camera.PixelsPerUnit();
    GameObject* parent = gameObject()->parent();
    const DinoBase* dino = parent ? parent->GetComponent<DinoBase>() : nullptr;
    float up = dino ? dino->LabelHeight() * s + overLabel : lift * s;
    Vec2 c = camera.WorldToScreenPoint(pos + Vec3{0, 0, up});
    float w = width * ppu, h = height * ppu, pad = std::max(1.0f, 0.15f * h);
    float x = c.x - 0.5f * w, y = c.y - 0.5f * h;
    float depth = 100000 + c.y;  // over every model, like the level labels
    // The 0.1 steps in depth stack frame, background, trail and fill in that order.
    list.AddQuad(0, depth, nullptr, x - pad, y - pad, w + 2 * pad, h + 2 * pad, Color(0.1f, 0.07f, 0.05f));
    list.AddQuad(0, depth + 0.1f, nullptr, x, y, w, h, bgColor);
    if (effectEnabled && effectFill > fill)
        list.AddQuad(0, depth + 0.2f, nullptr, x, y, w * Clamp01(effectFill), h, colorEffect);
    if (fill > 0) list.AddQuad(0, depth + 0.3f, nullptr, x, y, w * fill, h, barColor);
}

}  // namespace zavrik
