/*
 * Plays single haptic pulses or a timed series of them, run as a coroutine whose handle in
 * ieVibration_ also tells whether a pattern is active.
 */
#include "services/NimbVibrationManager.h"

#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"

namespace zavrik {

NimbVibrationManager* NimbVibrationManager::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbVibrationManager>() : nullptr;
}

void NimbVibrationManager::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbVibrationManager>(); other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void NimbVibrationManager::OnDestroy() {
    if (duplicate_) return;
    StopVibrate();
    world().Withdraw(this);
}

void NimbVibrationManager::VibrateOne() {
    World& w = world();
    // The switch counts as on when it was not stored. It is read for each pulse, so turning it off
    // silences a pattern already running.
    if (w.Get<PreferenceStore>().GetInt(kSwitchKey, 1) != 1) return;
    IHaptics* h = w.platform().haptics;
    if (h && h->IsSupported()) h->Pulse(kAmplitude, 0, kPulseSeconds);
}

void NimbVibrationManager::StartVibrate(float dur, float delayFirst, float delayTurn) {
    duration = countdown = dur;
    delay = delayTurn;
    StopVibrate();
    ieVibration_ = StartCoroutine(Pattern(delayFirst));
}

void NimbVibrationManager::StopVibrate() {
    if (ieVibration_) StopCoroutine(ieVibration_);
    ieVibration_ = 0;
}

Routine NimbVibrationManager::Pattern(float delayFirst) {
    co_await WaitSeconds(delayFirst);
    // With duration 1 and delay 0.25, countdown runs 1, 0.75, 0.5, 0.25 and gives four pulses; a
    // duration of 0 gives none.
    while (countdown > 0) {
        VibrateOne();
        if (delay <= 0) break;
        co_await WaitSeconds(delay);
        countdown -= delay;
    }
    // Clears the handle on a natural end, so IsVibrating turns false.
    ieVibration_ = 0;
}

}  // namespace zavrik
