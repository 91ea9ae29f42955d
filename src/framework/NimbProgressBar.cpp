/*
 * Shows a percentage as fill and label; the fake run is a tween that feeds SetProgress, so
 * currentPercent follows it and a later run can go on from there.
 */
#include "framework/NimbProgressBar.h"

#include <cmath>
#include <string>

#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbProgressBar::OnCloned(const CloneMap& map) {
    RemapRef(imgProgress, map);
    RemapRef(txtProgress, map);
}

void NimbProgressBar::SetProgress(float percent) {
    currentPercent = percent;
    if (Image* img = imgProgress.Get()) img->SetFillAmount(percent / 100.0f);
    if (Text* t = txtProgress.Get()) t->SetText(std::to_string(std::llround(percent)) + "%");
}

void NimbProgressBar::RunFakeProgress(float second) {
    StopFakeProgress();
    if (currentPercent >= 100) currentPercent = 99;
    // Only the remaining share of the time is used: from 40 with `second` 5 the run lasts 60 / 100
    // * 5 = 3 s.
    float duration = (100 - currentPercent) / 100 * second;
    fake_ = world()
                .tweens()
                .Value(gameObject(), currentPercent, 100, duration)
                .SetOnUpdate([this](float v) { SetProgress(v); })
                .SetOnComplete([this] { SetProgress(100); });
}

}  // namespace zavrik
