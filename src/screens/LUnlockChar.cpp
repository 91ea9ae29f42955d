/*
 * Shows how far a character's unlock has come and takes one answer from the player. ShowLayer
 * takes the open prompt and remembers its serial, and LoadChar draws the character from the
 * profile and the tuning table. Update then watches the same prompt for a change of character.
 * Each answer sets done_ and ends in Finish, with true for an unlock and false for leaving.
 */
#include "screens/LUnlockChar.h"

#include <algorithm>

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/data/GamePlayData.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"
#include "services/NimbGameConfig.h"
#include "ui/Button.h"

namespace zavrik {

void LUnlockChar::StartLayer() {
    RunPopup::StartLayer();
    txtBonusExp = Bind<Text>("txtBonusExp");
    txtPercent = Bind<Text>("txtPercent");
    imgChar = Bind<Image>("imgChar");
    imgCharBlack = Bind<Image>("imgCharBlack");
    goBtUnlockAds = BindObject("btUnlockAds");
    goBtUnlockNomal = BindObject("btUnlock");
    goBtNoThank = BindObject("btNoThank");
    Bind<Button>("btUnlockAds")->onClick.AddListener([this] { BtUnlockAdClickListener(); });
    Bind<Button>("btUnlock")->onClick.AddListener([this] { BtUnlockClickListener(); });
    Bind<Button>("btNoThank")->onClick.AddListener([this] { BtCloseClickListener(); });
    // The authored text serves as the translation key, so this runs once, at the start, before the
    // text is replaced.
    for (const char* name : {"txtTitle", "txtUnlockAds", "txtUnlock", "txtNoThank"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LUnlockChar::ShowLayer() {
    RunPopup::ShowLayer();
    done_ = false;
    const RunPrompt* p = TakePrompt();
    // Serial 0 stands for no prompt and switches off the watching in Update.
    promptSerial_ = p ? p->serial : 0;
    if (p) {
        LoadFromPrompt(*p);
        return;
    }
    // Opened without a find to show: only the way out.
    goBtUnlockAds->SetActive(false);
    goBtUnlockNomal->SetActive(false);
    goBtNoThank->SetActive(true);
}

void LUnlockChar::LoadFromPrompt(const RunPrompt& p) {
    const GamePlayData* data = screens::Tuning();
    if (const DataCharactor* d = data ? data->GetCharactorDataById(p.charId) : nullptr)
        LoadChar(p.charId, *d);
}

void LUnlockChar::Update() {
    RunPopup::Update();
    // A later find while the popup is open changes the prompt's character: show that one.
    if (promptSerial_ == 0) return;
    GamePlayController* gc = screens::Run();
    const RunPrompt* p = gc ? gc->PromptFor(layerKey) : nullptr;
    // The prompt is fetched anew each frame instead of keeping a pointer. The serial ties it to
    // this opening, and the comparison with idChar keeps an unchanged character from restarting
    // the fill every frame.
    if (p && p->serial == promptSerial_ && p->charId != idChar) LoadFromPrompt(*p);
}

void LUnlockChar::LoadChar(int32_t id, const DataCharactor& skinData) {
    idChar = id;
    DatabaseController* db = screens::Profile();
    const UserSkin* s = db ? db->_user.GetUserSkinById(id) : nullptr;
    const double percent = s ? s->percent : 0;
    const std::string icon = screens::AvatarSprite(id);
    imgChar->SetSprite(icon);
    imgChar->SetNativeSize();
    imgCharBlack->SetSprite(icon);
    imgCharBlack->SetNativeSize();
    txtBonusExp->SetText(fmt::format("+{}", skinData.bonusExpBase) + screens::Tr("% EXP"));
    txtPercent->SetText(fmt::format("{}%", percent));

    // The profile already holds the grown value, so the fill starts one step back: at 60 percent
    // with a step of 20 it runs from 0.4 to 0.6. A value above 100, such as 130, ends at a target
    // of 1.0.
    const float target = float(std::min(percent / 100, 1.0));
    const float from = float(percent - skinData.percentPer);
    // A later find can load a new character in mid-fill, and the old tween would keep writing the
    // same image.
    world().tweens().Cancel(imgCharBlack->gameObject());
    imgCharBlack->SetFillAmount(from / 100);
    world()
        .tweens()
        .Value(imgCharBlack->gameObject(), from, float(percent), kFillSeconds)
        .SetIgnoreTimeScale()
        .SetOnUpdate([this](float v) { imgCharBlack->SetFillAmount(v / 100); })
        .SetOnComplete([this, target] { imgCharBlack->SetFillAmount(target); });

    const bool complete = percent >= 100;
    if (!world().Get<NimbGameConfig>().isDeveloper) goBtUnlockAds->SetActive(!complete);
    // The plain unlock and the way out exclude each other: at 100 percent only the unlock is
    // offered, below that only the refusal.
    goBtUnlockNomal->SetActive(complete);
    goBtNoThank->SetActive(!complete);
}

void LUnlockChar::EnableLayer() {
    RunPopup::EnableLayer();
}
void LUnlockChar::ReloadLayer() {
    RunPopup::ReloadLayer();
}
void LUnlockChar::DisableLayer() {
    RunPopup::DisableLayer();
}

void LUnlockChar::HideLayer() {
    RunPopup::HideLayer();
    world().tweens().Cancel(imgCharBlack->gameObject());
    // All buttons go off, so the next opening shows just those its own load turns on.
    goBtUnlockAds->SetActive(false);
    goBtUnlockNomal->SetActive(false);
    goBtNoThank->SetActive(false);
    promptSerial_ = 0;
}

void LUnlockChar::BtUnlockAdClickListener() {
    if (done_) return;
    screens::PlaySfx("sfx_buttonclick");
    // Copied now, because Update may switch idChar to a later find while the advertisement runs.
    const int32_t id = idChar;
    screens::ShowRewarded("LUnlockChar_BtUnlockAd", {}, [this, id] {
        // done_ is set only once the reward arrives, so an advertisement that earns nothing leaves
        // the popup usable. The second check drops a reward that comes after another answer.
        if (done_) return;
        done_ = true;
        if (DatabaseController* db = screens::Profile()) db->UpdateSkin(id, 100);
        // Called after the skin is stored, so the run's bonuses are reloaded with the new
        // character in the profile.
        if (GamePlayController* gc = screens::Run()) gc->LoadExpBonusAll();
        Finish(true);
        screens::LogEvent("ad_unlockskin");
    });
}

// Writes nothing to the profile: this button shows only when the stored progress has already
// reached 100, so just the run's bonuses need reloading.
void LUnlockChar::BtUnlockClickListener() {
    if (done_) return;
    done_ = true;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LUnlockChar_BtUnLock");
    if (GamePlayController* gc = screens::Run()) gc->LoadExpBonusAll();
    Finish(true);
}

void LUnlockChar::BtCloseClickListener() {
    if (done_) return;
    done_ = true;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LUnlockChar_BtNoThank");
    Finish(false);
}

}  // namespace zavrik
