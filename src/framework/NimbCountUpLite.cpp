#include "framework/NimbCountUpLite.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/World.h"
#include "framework/detail/CountDownFormat.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {
constexpr float kTickSlack = 1e-4f;
}

void NimbCountUpLite::OnCloned(const CloneMap& map) {
    RemapRef(txtCountDown, map);
}

void NimbCountUpLite::StopRoutine() {
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
}

void NimbCountUpLite::SetSeconds(float secondTemp) {
    StopRoutine();
    isCountDone = true;
    secondReal = secondTemp;
    real_ = secondTemp;
    // Counting up, the shown seconds are the whole seconds passed and the first tick comes when the
    // next whole second is reached (rounding up would run ahead of the real time).
    float whole = std::floor(secondTemp + kTickSlack);  // frame-sum crumbs are not a fraction
    float fraction = secondTemp - whole;
    if (fraction < kTickSlack) fraction = 0;
    seconds = int32_t(whole);
    delay = fraction > 0 ? 1.0f - fraction : 0.0f;
    ShowTime();
}

void NimbCountUpLite::StartCountUp() {
    if (seconds < 0) seconds = 0;
    if (secondReal < 0) secondReal = 0;
    if (float(real_) != secondReal) real_ = secondReal;  // set from outside
    ShowTime();
    StopRoutine();
    if (!isActiveAndEnabled()) return;
    routine_ = StartCoroutine(Ticking());
}

void NimbCountUpLite::StopCountUp() {
    StopRoutine();
    isCountDone = true;
}

void NimbCountUpLite::ShowTime() {
    static const detail::CountDownPatterns colon = detail::CountDownPatterns::Make(false);
    std::string text = detail::CountDownText(seconds, typeCountDown, autoChangeType, colon,
                                             detail::DayWord("DAY"), detail::DayWord("DAYS"));
    if (showSecondText) text += "s";
    if (Text* t = txtCountDown.Get()) t->SetText(std::move(text));
}

Routine NimbCountUpLite::Ticking() {
    isCountDone = false;
    float interval = delay > 0 ? delay : 1.0f;
    for (;;) {
        co_await WaitEndOfFrame();
        float dt = time().deltaTime;
        interval -= dt;
        real_ += dt;  // summed in double: float sums of frame times drift
        secondReal = float(real_);
        if (interval > kTickSlack) continue;
        ++seconds;
        ShowTime();
        interval += 1.0f;
    }
}

void NimbCountUpLite::OnApplicationPause(bool paused) {
    if (paused) {
        timePause = world().Get<IWallClock>().Now();
        secondAtPause_ = secondReal;
        pauseStamped_ = true;
        return;
    }
    if (!pauseStamped_) return;
    pauseStamped_ = false;
    if (isCountDone) return;
    // As the countdown: the time away once, whether or not frames ran meanwhile.
    float away = std::max(0.0f, float(world().Get<IWallClock>().Now().SecondsSince(timePause)));
    SetSeconds(std::max(secondReal, secondAtPause_ + away));
    StartCountUp();
}

}  // namespace zavrik
