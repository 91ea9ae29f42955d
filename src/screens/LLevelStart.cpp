/*
 * Shows the level on offer and turns the player's answer into a start of the run, at that level
 * from the advertisement's callback or at the stage's level on refusal.
 */
#include "screens/LLevelStart.h"

#include "battle/GamePlayController.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LLevelStart::StartLayer() {
    RunPopup::StartLayer();
    txtLevel = Bind<Text>("txtLevel");
    imgDino = Bind<Image>("imgDino");
    Bind<Button>("btOk")->onClick.AddListener([this] { BtOkClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

// Call it once StartLayer has bound the text and the image, which it writes to directly.
void LLevelStart::Init(int32_t lv) {
    level = lv;
    txtLevel->SetText(screens::Tr("Level") + " " + std::to_string(lv));
    imgDino->SetSprite(screens::AvatarSpriteForLevel(lv));
}

void LLevelStart::BtOkClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // Copied so that the callback starts the level that was accepted, even if Init changes the
    // field meanwhile.
    const int32_t lv = level;
    screens::ShowRewarded("LLevelStart_BtOK", {std::string("level_start"), lv}, [this, lv] {
        Close();
        screens::PlaySfx("sfx_win");
        if (GamePlayController* gc = screens::Run()) gc->StartGame(lv);
        screens::LogEvent("ad_levelstart");
    });
}

void LLevelStart::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LLevelStart_BtNoThank");
    Close();
    if (GamePlayController* gc = screens::Run()) gc->StartGameLevel();
}

}  // namespace zavrik
