/*
 * Shows the rules and holds the running game paused while they are open: ShowLayer pauses and
 * HideLayer releases, so the two must stay paired, and both skip this when no game is running.
 */
#include "screens/LBlindBoxHelp.h"

#include "battle/GamePlayController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LBlindBoxHelp::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LBlindBoxHelp::ShowLayer() {
    NimbLayer::ShowLayer();
    if (GamePlayController* gc = screens::Run()) gc->PauseGame(false);
}

void LBlindBoxHelp::HideLayer() {
    NimbLayer::HideLayer();
    if (GamePlayController* gc = screens::Run()) gc->UnPauseGame();
}

void LBlindBoxHelp::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

}  // namespace zavrik
