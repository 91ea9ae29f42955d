/*
 * Plays short vibrations when the stored setting is on and the platform supports them. Of finds or
 * creates the world's single controller, and Awake registers it or removes a second one. A series
 * runs as a coroutine whose id doubles as the "is vibrating" flag.
 */
#include "battle/HapticController.h"

#include "engine/Audio.h"
#include "engine/storage/PreferenceStore.h"

namespace zavrik {

HapticController& HapticController::Of(World& world) {
    if (auto* h = world.Find<HapticController>()) return *h;
    return *world.CreateObject("HapticController")->AddComponent<HapticController>();
}

HapticController* HapticController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? &Of(*w) : nullptr;
}

void HapticController::Awake() {
    World& w = world();
    if (HapticController* other = w.Find<HapticController>(); other && other != this) {
        // Tells OnDestroy to leave the registration alone, as it belongs to the other controller.
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
    // A setting that was never stored counts as on.
    isHapticOn = w.Get<PreferenceStore>().GetInt(kPrefKey, 1) == 1;
}

void HapticController::OnDestroy() {
    if (duplicate_) return;
    StopAllCoroutines();
    world().Withdraw(this);
}

void HapticController::Pulse(float amplitude) {
    if (!isHapticOn) return;
    IHaptics* h = world().platform().haptics;
    if (h && h->IsSupported()) h->Pulse(amplitude, 0, kDuration);
}

// A running series is not stopped, but its pulses fall silent because Pulse checks the switch each
// time.
void HapticController::SetOnOff(bool isOn) {
    isHapticOn = isOn;
    world().Get<PreferenceStore>().SetInt(kPrefKey, isOn ? 1 : 0);
}

void HapticController::StartVibrate(float dur, float delayFirst, float delayTurn) {
    if (!isHapticOn) return;
    duration = countdown = dur;
    delay = delayTurn;
    StopVibrate();
    ieVibration_ = StartCoroutine(Vibration(delayFirst));
}

void HapticController::StopVibrate() {
    if (ieVibration_) StopCoroutine(ieVibration_);
    ieVibration_ = 0;
}

Routine HapticController::Vibration(float delayFirst) {
    co_await WaitSeconds(delayFirst);
    // A duration of 0.5 with pauses of 0.2 pulses at 0.5, 0.3 and 0.1 left, so three times.
    while (countdown > 0) {
        VibrateOne();
        co_await WaitSeconds(delay);
        countdown -= delay;
        // A series without a pause between pulses would never end.
        if (delay <= 0) break;
    }
    ieVibration_ = 0;
}

}  // namespace zavrik
