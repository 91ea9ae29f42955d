/*
 * Polls the run controller each frame once it is ready. An open prompt takes precedence over a
 * requested run, and RequestRun only sets a flag, so several requests before the start make one
 * run.
 */
#include "screens/RunScreensDirector.h"

#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"

namespace zavrik {

void RunScreensDirector::Awake() {
    world().Provide(this);
}

void RunScreensDirector::OnDestroy() {
    world().Withdraw(this);
}

bool RunScreensDirector::RequestRun(std::string& error) {
    if (!world().Find<GamePlayController>()) {
        error = "the game scene is not loaded";
        return false;
    }
    pending_ = true;
    return true;
}

void RunScreensDirector::Update() {
    GamePlayController* gc = world().Find<GamePlayController>();
    if (!gc || !gc->Ready()) return;
    if (const RunPrompt* p = gc->CurrentPrompt()) {
        NimbLayerController* lc = NimbLayerController::Instance();
        if (!lc || !lc->GetLayer(p->layer)) {
            // The spin without its screen gives no level: the run starts at the stage's level.
            bool yes = p->kind == PromptKind::LuckySpin || p->kind == PromptKind::PopupRate ||
                       p->kind == PromptKind::OfflineReward;
            // Without this answer the prompt would stay open and the return below would hold back
            // a pending run; kinds not listed get no.
            gc->AnswerPrompt(yes);
        }
        return;
    }
    if (pending_ && !gc->isPlaying) {
        pending_ = false;
        gc->PrepareGame(false);
    }
}

}  // namespace zavrik
