/*
 * Runs one coroutine that fades the group in, waits, fades it out and deactivates the object; the
 * running tween is kept in fade_ so that a restart or a disable can cancel it.
 */
#include "framework/NimbAutoHide.h"

#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbAutoHide::OnCloned(const CloneMap& map) {
    RemapRef(canvasGroup, map);
}

void NimbAutoHide::CancelFades() {
    fade_.Cancel();
}

void NimbAutoHide::StartHide() {
    if (!isActiveAndEnabled()) return;
    CancelFades();
    // A restart replaces the old run, whose wait would otherwise hide the object early.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Hiding());
}

Routine NimbAutoHide::Hiding() {
    auto fade = [this](float from, float to, float seconds) {
        Ref<CanvasGroup> g = canvasGroup;  // the group may sit on another object that goes away
        g->alpha = from;
        fade_ = world().tweens().Value(gameObject(), from, to, seconds).SetOnUpdate([g](float v) {
            if (CanvasGroup* cg = g.Get()) cg->alpha = v;
        });
    };
    if (canvasGroup && timeShow > 0) {
        fade(0, 1, timeShow);
        co_await WaitUntil([this] { return !fade_.IsActive(); });
    }
    co_await WaitEndOfFrame();
    co_await WaitSeconds(time);
    if (canvasGroup && timeHide > 0) {
        fade(canvasGroup->alpha, 0, timeHide);
        co_await WaitUntil([this] { return !fade_.IsActive(); });
    }
    // Cleared before the object goes inactive, so a later StartHide does not try to stop this
    // finished run.
    routine_ = 0;
    gameObject()->SetActive(false);
}

}  // namespace zavrik
