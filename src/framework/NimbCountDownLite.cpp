#include "framework/NimbCountDownLite.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/World.h"
#include "framework/detail/CountDownFormat.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {
// Frame times add up with rounding errors; a tick due within this much counts as due.
constexpr float kTickSlack = 1e-4f;
}  // namespace

void NimbCountDownLite::Awake() {
    ChoosePatterns();
}

void NimbCountDownLite::OnCloned(const CloneMap& map) {
    RemapRef(txtCountDown, map);
}

void NimbCountDownLite::ChoosePatterns() {
    auto p = detail::CountDownPatterns::Make(showHms);
    formatDay = p.formatDay;
    formatHour = p.formatHour;
    formatMin = p.formatMin;
}

void NimbCountDownLite::SetLabel(const std::string& text) {
    if (Text* t = txtCountDown.Get()) t->SetText(text);
}

void NimbCountDownLite::SetLabelColor(Color c) {
    if (Text* t = txtCountDown.Get()) t->color = c;
}

void NimbCountDownLite::LeaveSpecial() {
    isShowSpecial = false;
    SetLabelColor(colorNormal);
}

void NimbCountDownLite::StopRoutine() {
    ++generation_;
    startPending_ = false;
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
}

void NimbCountDownLite::SetSeconds(float secondTemp) {
    StopRoutine();
    isCountDone = true;
    LeaveSpecial();
    secondReal = secondTemp;
    real_ = secondTemp;
    // Frame sums leave crumbs (99.0000076 after 1 s of 0.1 s frames); those are not a fraction.
    float whole = std::trunc(secondTemp);
    float fraction = secondTemp - whole;
    if (fraction < kTickSlack) fraction = 0;
    if (fraction > 1 - kTickSlack) {
        whole += 1;
        fraction = 0;
    }
    seconds = int32_t(whole) + (fraction > 0 ? 1 : 0);
    delay = fraction;
    ShowTime();
}

void NimbCountDownLite::StartCountDown() {
    if (seconds < 0) seconds = 0;
    if (secondReal < 0) secondReal = 0;
    if (float(real_) != secondReal) real_ = secondReal;  // set from outside
    LeaveSpecial();
    ShowTime();
    StopRoutine();
    if (!isActiveAndEnabled()) {
        // Started while hidden (a parent enabling before its children): ticks once enabled.
        startPending_ = true;
        return;
    }
    routine_ = StartCoroutine(Ticking());
}

void NimbCountDownLite::OnEnable() {
    if (!startPending_) return;
    startPending_ = false;
    routine_ = StartCoroutine(Ticking());
}

void NimbCountDownLite::StopCountDown() {
    StopRoutine();
    isCountDone = true;
}

void NimbCountDownLite::ContinueCountDown() {
    SetSeconds(secondReal);
    StartCountDown();
}

void NimbCountDownLite::ShowTextOnly(const std::string& str, bool isSpecial) {
    StopRoutine();
    seconds = 0;
    secondReal = 0;
    isCountDone = true;
    isShowSpecial = isSpecial;
    SetLabelColor(isSpecial ? colorSpecial : colorNormal);
    SetLabel(str);
}

void NimbCountDownLite::ShowTextOnly(const std::string& str, Color cText) {
    StopRoutine();
    seconds = 0;
    secondReal = 0;
    isCountDone = true;
    isShowSpecial = true;
    SetLabelColor(cText);
    SetLabel(str);
}

void NimbCountDownLite::SetColor(Color cText, bool stopAll) {
    if (stopAll) {
        StopRoutine();
        seconds = 0;
        secondReal = 0;
        isCountDone = true;
    }
    SetLabelColor(cText);
    isShowSpecial = !(cText == colorNormal);
}

void NimbCountDownLite::ShowTime() {
    if (formatMin.empty()) ChoosePatterns();
    detail::CountDownPatterns p{formatDay, formatHour, formatMin};
    std::string text = detail::CountDownText(seconds, typeCountDown, autoChangeType, p,
                                             detail::DayWord("DAY"), detail::DayWord("DAYS"));
    if (timeShowSpecial > 0 && !isShowSpecial && seconds <= timeShowSpecial) {
        SetLabelColor(colorSpecial);
        isShowSpecial = true;
        if (OnShowSpecial) OnShowSpecial();
    }
    if (showSecondText) text += "s";
    SetLabel(text);
}

Routine NimbCountDownLite::Ticking() {
    const uint32_t gen = generation_;  // a callback that stops or restarts the count changes it
    isCountDone = false;
    float interval = delay > 0 ? delay : 1.0f;
    for (;;) {
        co_await WaitEndOfFrame();
        float dt = time().deltaTime;
        interval -= dt;
        real_ -= dt;  // summed in double: float sums of frame times drift
        secondReal = float(real_);
        if (interval > kTickSlack) continue;
        seconds = std::max(seconds - 1, 0);
        if (OnChangeNumber) OnChangeNumber(seconds);
        if (gen != generation_) co_return;
        ShowTime();
        if (seconds > 0) {
            // Keep what this frame overshot, so the shown seconds stay in step with the real time.
            interval += 1.0f;
            continue;
        }
        break;
    }
    routine_ = 0;
    isCountDone = true;
    if (OnCountDownComplete) OnCountDownComplete();
}

void NimbCountDownLite::OnApplicationPause(bool paused) {
    if (!reloadAffterPause) return;
    if (paused) {
        timePause = world().Get<IWallClock>().Now();
        secondAtPause_ = secondReal;
        pauseStamped_ = true;
        return;
    }
    if (!pauseStamped_) return;
    pauseStamped_ = false;
    if (isCountDone) return;
    // The wall clock says how long the app was away; frames that kept running meanwhile already
    // took their part of it, so the count ends where the clock says, never lower (a clock set back
    // while away counts as no time away).
    float away = std::max(0.0f, float(world().Get<IWallClock>().Now().SecondsSince(timePause)));
    float left = std::max(std::min(secondReal, secondAtPause_ - away), 0.0f);
    SetSeconds(left);
    if (left > 0)
        StartCountDown();
    else if (OnCountDownComplete)
        OnCountDownComplete();
}

}  // namespace zavrik
