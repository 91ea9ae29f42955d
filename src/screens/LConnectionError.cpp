/*
 * Runs a polling loop while the layer is shown and lets the answer to a check close it. ShowLayer
 * pauses the run and starts the loop, HideLayer stops the loop and resumes the run. The
 * networkChecking flag links the loop to OnNetworkStatus, which clears it.
 */
#include "screens/LConnectionError.h"

#include "battle/GamePlayController.h"
#include "screens/ScreenActions.h"

namespace zavrik {

void LConnectionError::StartLayer() {
    NimbLayer::StartLayer();
    alive_ = std::make_shared<bool>(true);
    txtTitle = Bind<Text>("txtTitle");
    txtInfo = Bind<Text>("txtInfo");
    txtTitle->SetText(screens::Tr("NO INTERNET"));
    txtInfo->SetText(screens::Tr("Please check your network connection."));
}

void LConnectionError::ShowLayer() {
    NimbLayer::ShowLayer();
    shown_ = true;
    if (GamePlayController* gc = screens::Run()) gc->PauseGame(false);
    // Showing the layer twice without hiding it would otherwise leave two loops running.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(IEWaitCheckNetwork());
}

void LConnectionError::HideLayer() {
    NimbLayer::HideLayer();
    shown_ = false;
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    if (GamePlayController* gc = screens::Run()) gc->UnPauseGame();
}

void LConnectionError::SetSortOrder(int32_t order) {
    NimbLayer::SetSortOrder(order);
    // Set after the base call, so the overlay mode is what remains.
    if (Canvas* c = canvas.Get()) c->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
}

Routine LConnectionError::IEWaitCheckNetwork() {
    for (;;) {
        co_await WaitSecondsRealtime(kCheckInterval);
        // A slow answer makes the loop skip turns, so checks do not pile up.
        if (networkChecking) continue;
        networkChecking = true;
        std::weak_ptr<bool> alive = alive_;
        NimbNetworkManager::Instance().CheckConnection([this, alive](ConnectionResult r) {
            if (alive.lock()) OnNetworkStatus(r);
        });
    }
}

void LConnectionError::OnNetworkStatus(ConnectionResult result) {
    // Cleared before the early return; otherwise one negative answer would stop all further
    // checks.
    networkChecking = false;
    if (!shown_ || result == ConnectionResult::NetorkCardDisabled) return;
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    Close();
}

}  // namespace zavrik
