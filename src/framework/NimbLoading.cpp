/*
 * Shows the loading overlay and takes it down, on request or from a timer coroutine that each new
 * show restarts.
 */
#include "framework/NimbLoading.h"

#include "framework/NimbLayerController.h"

namespace zavrik {

void NimbLoading::ShowLoading(bool autoHide, std::function<void()> actionAutoHide) {
    actionCallback = std::move(actionAutoHide);
    StopAllCoroutines();
    gameObject()->SetActive(true);
    if (autoHide) StartCoroutine(AutoHide());
}

void NimbLoading::HideLoading() {
    StopAllCoroutines();
    gameObject()->SetActive(false);
}

Routine NimbLoading::AutoHide() {
    co_await WaitSecondsRealtime(kAutoHideSeconds);
    // Copied first, so a ShowLoading call made from inside the callback can replace actionCallback
    // without destroying the function being run.
    auto callback = actionCallback;
    if (NimbLayerController* c = NimbLayerController::Instance())
        c->HideLoading();
    else
        HideLoading();
    if (callback) callback();
}

}  // namespace zavrik
