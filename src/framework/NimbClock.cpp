/*
 * Splits the remaining seconds into minutes and seconds and hands the digits to pairs of cards.
 * Setup replaces any running count and shows the start value, then Ticking lowers it once a second
 * and flips the cards.
 */
#include "framework/NimbClock.h"

#include "ui/Selectable.h"

namespace zavrik {

void NimbClock::OnCloned(const CloneMap& map) {
    for (auto* list : {&itemSecs, &itemMins})
        for (auto& r : *list) RemapRef(r, map);
}

void NimbClock::Show(bool animate) {
    auto pair = [animate](const std::vector<Ref<NimbClockItem>>& items, int32_t n) {
        if (items.size() < 2) return;
        for (size_t i = 0; i < 2; ++i)
            if (NimbClockItem* item = items[i].Get()) {
                int32_t digit = i == 0 ? n / 10 : n % 10;
                if (animate)
                    item->StartAminText(digit);
                else
                    item->SetText(digit);
            }
    };
    int32_t c = countdown < 0 ? 0 : countdown;
    // 125 seconds gives 2 and 5, shown as 0 2 and 0 5.
    pair(itemMins, c / 60);
    pair(itemSecs, c % 60);
}

void NimbClock::Setup(int32_t seconds) {
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    countdown = seconds;
    Show(false);
    // On an inactive object the time is shown but no count starts.
    if (isActiveAndEnabled()) routine_ = StartCoroutine(Ticking());
}

Routine NimbClock::Ticking() {
    for (;;) {
        co_await WaitSeconds(1.0f);
        // Zero is still shown; the loop ends a second later, at -1.
        if (--countdown < 0) break;
        Show(true);
    }
    routine_ = 0;
}

}  // namespace zavrik
