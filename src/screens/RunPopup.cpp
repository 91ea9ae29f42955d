/*
 * Routes a popup's answer by one flag: TakePrompt records whether the run controller has a prompt
 * for this layer, and Finish then answers through the controller or calls the stored callback.
 */
#include "screens/RunPopup.h"

#include "battle/GamePlayController.h"
#include "screens/ScreenActions.h"

namespace zavrik {

const RunPrompt* RunPopup::TakePrompt() {
    GamePlayController* gc = screens::Run();
    const RunPrompt* p = gc ? gc->PromptFor(layerKey) : nullptr;
    fromPrompt_ = p != nullptr;
    if (pausesRun_ && gc) gc->PauseGame(false);
    return p;
}

void RunPopup::Finish(bool yes) {
    if (fromPrompt_) {
        fromPrompt_ = false;
        onCallback = nullptr;
        if (GamePlayController* gc = screens::Run()) gc->AnswerPrompt(layerKey, yes);
        return;
    }
    // Moved out and cleared before Close, so a repeated Finish finds nothing to call and a
    // callback may store a new one.
    auto callback = std::move(onCallback);
    onCallback = nullptr;
    Close();
    if (callback) callback(yes);
}

void RunPopup::HandOver() {
    if (fromPrompt_)
        if (GamePlayController* gc = screens::Run()) gc->HandOverPrompt(layerKey);
    fromPrompt_ = false;
    onCallback = nullptr;
    Close();
}

void RunPopup::BeforeHideLayer() {
    NimbLayer::BeforeHideLayer();
    // Unpaused as hiding starts: the next popup may already be opening while this one slides away.
    if (pausesRun_)
        if (GamePlayController* gc = screens::Run()) gc->UnPauseGame();
}

}  // namespace zavrik
