/*
 * Turns a latency into text, colour, icon and warning; ClearUI and SetValue both draw through
 * Show, which skips any widget that is not linked.
 */
#include "framework/NimbWifi.h"

#include <cmath>

#include "ui/Selectable.h"

namespace zavrik {

void NimbWifi::OnCloned(const CloneMap& map) {
    RemapRef(imgWifi, map);
    RemapRef(txtWifi, map);
    RemapRef(goWifiBadNotify, map);
}

void NimbWifi::Show(float value, Color c, size_t sprite, bool warn) {
    if (Text* t = txtWifi.Get()) {
        t->SetText(std::to_string(std::llround(value)) + "ms");
        t->color = c;
    }
    if (Image* img = imgWifi.Get()) {
        // Without a sprite name at this index the current icon stays.
        if (sprite < sprWifis.size()) img->SetSprite(sprWifis[sprite]);
        img->color = c;
    }
    if (GameObject* g = goWifiBadNotify.Get()) g->SetActive(warn);
}

void NimbWifi::ClearUI() {
    Show(valueGood, cGood, 0, false);
}

void NimbWifi::SetValue(float value) {
    bool bad = value >= valueChangeImage;
    float t;
    // With the defaults 50 and 300, a value of 175 gives 125 / 250 = 0.5, midway between the
    // colours.
    if (valueBad > valueGood)
        t = Clamp01((value - valueGood) / (valueBad - valueGood));
    else
        t = value >= valueBad ? 1.0f : 0.0f;  // no range to blend over
    Show(value, Color::Lerp(cGood, cBad, t), bad ? 1 : 0, bad);
}

}  // namespace zavrik
