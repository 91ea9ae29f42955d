/*
 * Shows the death popup and turns the player's answer into Finish: true after a rewarded
 * advertisement, false for either decline button. ShowLayer passes the waiting prompt to Init,
 * which picks the buttons from the revives used and the configured limit. Init also settles
 * showRate, which the decline handler reads later.
 */
#include "screens/LGameOver.h"

#include "battle/GamePlayController.h"
#include "battle/NimbRemoteConfig.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LGameOver::StartLayer() {
    RunPopup::StartLayer();
    txtBack = Bind<Text>("txtBack");
    txtLevel = Bind<Text>("txtLevel");
    imgDino = Bind<Image>("imgDino");
    goReviveLast = BindObject("goReviveLast");
    goBtRevive = BindObject("btRevive");
    goBtNoThank = BindObject("btNoThank");
    goBtReplay = BindObject("btReplay");
    Bind<Button>("btRevive")->onClick.AddListener([this] { BtReviveClickListener(); });
    Bind<Button>("btNoThank")->onClick.AddListener([this] { BtCloseClickListener(); });
    Bind<Button>("btReplay")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LGameOver::ShowLayer() {
    RunPopup::ShowLayer();
    if (const RunPrompt* p = TakePrompt()) Init(p->level, p->reviveCount, p->totalKill, nullptr);
}

void LGameOver::Init(int32_t lv, int32_t reviveCount, double totalKill, std::function<void(bool)> callback) {
    if (callback) onCallback = std::move(callback);
    screens::PlaySfx("sfx_lose");
    level = lv;
    DatabaseController* db = screens::Profile();
    // More than 10 kills are needed, so 10 gives false and 11 true, and the profile must not have
    // isShowRate set. A missing profile counts as not set.
    showRate = totalKill > 10 && !(db && db->_user.isShowRate);
    txtLevel->SetText("Lv." + std::to_string(lv));
    imgDino->SetSprite(screens::AvatarSpriteForLevel(lv));
    const int32_t reviveMax = world().Get<NimbRemoteConfig>().reviveMax;
    const bool canRevive = reviveCount < reviveMax;
    if (canRevive) txtBack->SetText(screens::Tr(totalKill > 0 ? "NO, THANKS" : "TAP TO REPLAY"));
    // The last-revive hint needs a limit above 1. With a limit of 3, a count of 2 shows the hint
    // and the revive button, while a count of 3 leaves only replay.
    goReviveLast->SetActive(canRevive && reviveMax > 1 && reviveCount + 1 == reviveMax);
    goBtRevive->SetActive(canRevive);
    goBtNoThank->SetActive(canRevive);
    goBtReplay->SetActive(!canRevive);
}

void LGameOver::HideLayer() {
    RunPopup::HideLayer();
    // All choices go dark here, so the next show starts without buttons until Init selects them.
    goReviveLast->SetActive(false);
    goBtRevive->SetActive(false);
    goBtNoThank->SetActive(false);
    goBtReplay->SetActive(false);
}

void LGameOver::BtReviveClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowRewarded("LGameOver_BtRevive", {std::string("level_revive"), level}, [this] {
        Finish(true);
        screens::LogEvent("ad_revive");
    });
}

void LGameOver::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // No interstitial is requested on this path when showRate is set.
    if (!showRate) screens::ShowInterstitial("UI_LGameOver_BtNoThank");
    Finish(false);
}

}  // namespace zavrik
