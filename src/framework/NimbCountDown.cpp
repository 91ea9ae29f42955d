/*
 * Splits a number of seconds into the units of the type, shows them on cards and counts them down
 * in a coroutine. SetSeconds comes first, since it fills the units, the fraction and the flags
 * that Ticking goes on from. Ticking takes off frame time, moves the cards once per second and
 * raises the events. A return to the app sets the time again through SetSeconds, less the time
 * away.
 */
#include "framework/NimbCountDown.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Time.h"
#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {
// In seconds. A remainder this small counts as none, so rounding does not put a tick off to the
// next frame.
constexpr float kTickSlack = 1e-4f;

// Tens card and units card. Numbers above 99 keep every digit: the tens card shows all but the last.
void ShowPair(const std::vector<Ref<NimbClockItem>>& items, int32_t n, bool animate) {
    // Units without a full pair of cards are simply not drawn.
    if (items.size() < 2) return;
    int32_t tens = n / 10, units = n % 10;
    NimbClockItem* a = items[0].Get();
    NimbClockItem* b = items[1].Get();
    if (animate) {
        if (a) a->StartAminText(tens);
        if (b) b->StartAminText(units);
    } else {
        if (a) a->SetText(tens);
        if (b) b->SetText(units);
    }
}
}  // namespace

void NimbCountDown::OnCloned(const CloneMap& map) {
    for (auto* list : {&itemSecs, &itemMins, &itemHours, &itemDays})
        for (auto& r : *list) RemapRef(r, map);
    RemapRef(canvasGroup, map);
}

std::pair<int64_t, int64_t> NimbCountDown::AddListener(std::function<void()> actionDone,
                                                       std::function<void()> actionSpecial) {
    // An empty function is not bound and gives id 0, which RemoveListener skips.
    int64_t a = actionDone ? OnCountDownComplete.AddListener(std::move(actionDone)) : 0;
    int64_t b = actionSpecial ? OnShowSpecial.AddListener(std::move(actionSpecial)) : 0;
    return {a, b};
}

void NimbCountDown::RemoveListener(std::pair<int64_t, int64_t> ids) {
    if (ids.first) OnCountDownComplete.RemoveListener(ids.first);
    if (ids.second) OnShowSpecial.RemoveListener(ids.second);
}

int64_t NimbCountDown::TotalSeconds() const {
    // Widened before multiplying: 30000 days are 2,592,000,000 seconds, more than 32 bits hold.
    return int64_t(days) * 86400 + int64_t(hours) * 3600 + int64_t(minus) * 60 + seconds;
}

void NimbCountDown::StopAll() {
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    isCounDown = false;
    // A fade left running would write over the alpha that SetSeconds sets next.
    fade_.Cancel();
}

void NimbCountDown::SetSeconds(float secondTemp) {
    StopAll();
    isCountDone = false;
    if (secondTemp < 0) secondTemp = 0;
    secondReal = secondTemp;
    real_ = secondTemp;
    // A time that starts at or below the limit gets the special colour right away but raises no
    // OnShowSpecial.
    isShowSpecial = timeShowSpecial > 0 && secondTemp <= float(timeShowSpecial);
    isShowed = timeShowCanvas > 0 && secondTemp <= float(timeShowCanvas);
    if (CanvasGroup* g = canvasGroup.Get()) g->alpha = isShowed ? 1.0f : 0.0f;

    double whole = std::floor(double(secondTemp) + kTickSlack);  // frame-sum crumbs are not a fraction
    delay = float(double(secondTemp) - whole);
    // The slack can lift the whole part just above the real time, which makes the fraction
    // slightly negative; that becomes 0 too.
    if (delay < kTickSlack) delay = 0;
    // 90.4 seconds shows 91 with a delay of 0.4, so the first tick to 90 comes after 0.4 s.
    int64_t total = int64_t(whole) + (delay > 0 ? 1 : 0);
    days = hours = minus = seconds = 0;
    // 7325 seconds becomes 2 h 2 min 5 s for HOURS, but 122 min 5 s for MINUS.
    switch (type) {
        case NimbCountDownType::SECONDS:
            seconds = int32_t(total);
            break;
        case NimbCountDownType::MINUS:
            minus = int32_t(total / 60);
            seconds = int32_t(total % 60);
            break;
        case NimbCountDownType::HOURS:
            hours = int32_t(total / 3600);
            minus = int32_t(total % 3600 / 60);
            seconds = int32_t(total % 60);
            break;
        case NimbCountDownType::DAYS:
            days = int32_t(total / 86400);
            hours = int32_t(total % 86400 / 3600);
            minus = int32_t(total % 3600 / 60);
            seconds = int32_t(total % 60);
            break;
    }
    ShowAll(false);
    ApplyColor();
}

void NimbCountDown::ShowAll(bool animate) {
    ShowPair(itemSecs, seconds, animate);
    ShowPair(itemMins, minus, animate);
    ShowPair(itemHours, hours, animate);
    ShowPair(itemDays, days, animate);
}

void NimbCountDown::ApplyColor() {
    if (timeShowSpecial <= 0) return;
    Color c = isShowSpecial ? colorSpecial : colorNormal;
    for (auto* list : {&itemSecs, &itemMins, &itemHours, &itemDays})
        for (auto& r : *list)
            if (NimbClockItem* item = r.Get()) item->SetColor(c);
}

void NimbCountDown::StartCountDown() {
    if (!isActiveAndEnabled()) return;
    // Two routines at once would both take time off the same fields.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Ticking());
}

// Marks the count as done without raising OnCountDownComplete, unlike Finish.
void NimbCountDown::StopCountDown() {
    StopAll();
    isCountDone = true;
}

void NimbCountDown::Finish() {
    StopAll();
    isCountDone = true;
    OnCountDownComplete.Invoke();
}

Routine NimbCountDown::Ticking() {
    isCounDown = true;
    if (float(real_) != secondReal) real_ = secondReal;  // set from outside
    // The first step lasts only the fraction left by SetSeconds; later steps last a full second.
    float interval = delay > 0 ? delay : 1.0f;
    for (;;) {
        co_await WaitEndOfFrame();
        float dt = time().deltaTime;
        interval -= dt;
        real_ -= dt;  // summed in double: float sums of frame times drift
        secondReal = float(real_);
        if (interval > kTickSlack) continue;
        // Adding instead of resetting carries the overshoot: -0.03 becomes 0.97, so late frames do
        // not slow the count. After a 3 s frame the missed ticks follow one per frame.
        interval += 1.0f;
        // A count that starts at zero ends here, before any unit is lowered below it.
        if (TotalSeconds() <= 0) break;
        // One second less, borrowing from the larger units that this type shows.
        if (--seconds < 0 && type != NimbCountDownType::SECONDS) {
            // One hour exactly under HOURS borrows twice: seconds and minutes both become 59 and
            // hours drops to 0.
            seconds = 59;
            if (--minus < 0 && type != NimbCountDownType::MINUS) {
                minus = 59;
                if (--hours < 0 && type != NimbCountDownType::HOURS) {
                    hours = 23;
                    --days;
                }
            }
        }
        ShowAll(true);
        int64_t total = TotalSeconds();
        if (timeShowSpecial > 0 && !isShowSpecial && total <= timeShowSpecial) {
            // Set before the event, so it is raised at most once for each time set.
            isShowSpecial = true;
            ApplyColor();
            OnShowSpecial.Invoke();
        }
        if (canvasGroup && timeShowCanvas > 0 && !isShowed && total <= timeShowCanvas) {
            isShowed = true;
            CanvasGroup* g = canvasGroup.Get();
            fade_ =
                world().tweens().Value(gameObject(), 0, 1, 0.25f).SetOnUpdate([g](float v) { g->alpha = v; });
        }
        if (total <= 0) break;
    }
    // The state is final before the event, so a listener can set and start a new count straight
    // away. A fade still running is left to finish.
    routine_ = 0;
    isCounDown = false;
    isCountDone = true;
    OnCountDownComplete.Invoke();
}

void NimbCountDown::OnApplicationPause(bool paused) {
    if (paused) {
        // Wall-clock time is stored because the count itself only sees frame time.
        timePause = world().Get<IWallClock>().Now();
        totalAtPause_ = TotalSeconds();
        pauseStamped_ = true;
        return;
    }
    // A return without a departure (a widget made while away) has no time away to deduct.
    if (!std::exchange(pauseStamped_, false)) return;
    if (!isActiveAndEnabled() || !isCounDown) return;
    // The time away once: frames that kept running meanwhile already counted their part of it.
    double away = std::max(0.0, world().Get<IWallClock>().Now().SecondsSince(timePause));
    // Left at 100 and away for 30 s with the cards now at 95: the smaller of 95 and 70 gives 70.
    // Away for 2 s it is the smaller of 95 and 98, so the count does not jump back up.
    double left = std::max(0.0, std::min(double(TotalSeconds()), double(totalAtPause_) - away));
    SetSeconds(float(left));
    // When the time ran out while away, the count completes here at once instead of starting a
    // routine.
    if (left > 0)
        StartCountDown();
    else
        Finish();
}

}  // namespace zavrik
