/*
 * Draws the state of a run and sends a few taps back to it. The run pushes values in through the
 * IRunView methods, while the buttons reach it through screens::Run, which may be null. Short
 * effects are tweens tied to the object they change, so cancelling by object stops them. The
 * stored-bonus slots form a queue in uiBonusAds: adding, removing and clearing all keep its order,
 * and a full queue gives up its front slot. HideLayer puts these parts back to their resting
 * state.
 */
#include "screens/LGamePlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "engine/Tween.h"
#include "framework/NimbLayerController.h"
#include "screens/ScreenActions.h"
#include "screens/UILGamePlayBonusItem.h"
#include "services/NimbAudioController.h"
#include "services/NimbCommon.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
namespace {

constexpr float kFrenzyWarningSeconds = 2.5f;
constexpr float kAttackedSeconds = 0.35f;

}  // namespace

void LGamePlay::StartLayer() {
    NimbLayer::StartLayer();
    imgLevelCur = Bind<Image>("imgLevelCur");
    imgLevelNext = Bind<Image>("imgLevelNext");
    txtLevelCur = Bind<Text>("txtLevelCur");
    txtLevelNext = Bind<Text>("txtLevelNext");
    imgLevelProgress = Bind<Image>("imgLevelProgress");
    txtExp = Bind<Text>("txtExp");
    txtExpBonus = Bind<Text>("txtExpBonus");
    goStreak = BindObject("goStreak");
    canvasStreak = Bind<CanvasGroup>("goStreak");
    imgStreakProgress = Bind<Image>("imgStreakProgress");
    txtStreakX = Bind<Text>("txtStreakX");
    goFrenzyWarning = BindObject("goFrenzyWarning");
    goFrenzyWarningTitles = {BindObject("titleCrazyDino"), BindObject("titleMeteorRain"),
                             BindObject("titleDinoCircle"), BindObject("titleDinoBoss")};
    goAttacked = BindObject("goAttacked");
    goBonus = BindObject("goBonus");
    goBonusX2 = BindObject("goBonusX2");
    imgBonus = Bind<Image>("imgBonus");
    imgBonusProgress = Bind<Image>("imgBonusProgress");
    goTutorial = BindObject("goTutorial");
    goLevelUp = BindObject("goLevelUp");
    imgIconLevelUp = Bind<Image>("imgIconLevelUp");
    txtLevelUp = Bind<Text>("txtLevelUp");
    // Emptied first, because the loop below appends and a repeated start would list slots twice.
    uiBonusAds.clear();
    for (auto& child : BindObject("bonusSlots")->children()) {
        auto* item = child->GetComponent<UILGamePlayBonusItem>();
        if (!item) item = child->AddComponent<UILGamePlayBonusItem>();
        item->Bind();
        uiBonusAds.push_back(item);
    }
    Bind<Button>("btSetting")->onClick.AddListener([this] { BtSettingClickListener(); });
    Bind<Button>("goLevelUp")->onClick.AddListener([this] { BtLevelUpAdClickListener(); });
}

void LGamePlay::ShowLayer() {
    NimbLayer::ShowLayer();
    goTutorial->SetActive(false);
    isPause = false;
    if (auto* audio = NimbAudioController::InstanceOrNull()) audio->PlayMusic("bgm_gameplay");
}

void LGamePlay::EnableLayer() {
    NimbLayer::EnableLayer();
}
void LGamePlay::ReloadLayer() {
    NimbLayer::ReloadLayer();
}
void LGamePlay::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LGamePlay::HideLayer() {
    NimbLayer::HideLayer();
    StreakClear();
    BonusClear();
    HideLevelUpAd();
    ClearBonusAd(true);
    // A cancelled delayed call can no longer switch its object off, so both objects are switched
    // off directly below.
    world().tweens().Cancel(goFrenzyWarning);
    world().tweens().Cancel(goAttacked);
    goFrenzyWarning->SetActive(false);
    goAttacked->SetActive(false);
    goTutorial->SetActive(false);
    // Cleared by hand instead of through HideTutorial, which would also unpause the run.
    bonusItemTutorial_ = nullptr;
}

// ---- experience and levels ----

void LGamePlay::UpdateExp(double exp) {
    txtExp->SetText(NimbCommon::ConvertSubMoneyString(exp, 10000, "."));
}

void LGamePlay::UpdateExpProgress(double progress) {
    imgLevelProgress->SetFillAmount(float(progress));
}

void LGamePlay::UpdateLevel(int32_t level) {
    imgLevelCur->SetSprite(screens::AvatarSpriteForLevel(level));
    imgLevelNext->SetSprite(screens::AvatarSpriteForLevel(level + 1));
    txtLevelCur->SetText("LV." + std::to_string(level));
    txtLevelNext->SetText("LV." + std::to_string(level + 1));
}

void LGamePlay::UpdateExpBonus(float bonus) {
    // The value is already in percent: 25 shows as "+25%". Zero or less blanks the label.
    txtExpBonus->SetText(bonus > 0 ? fmt::format("+{:.0f}%", bonus) : std::string());
}

// ---- the kill streak ----

void LGamePlay::StreakShow(int32_t n) {
    GameObject* label = txtStreakX->gameObject();
    // A streak already on show gets a pulse: the label grows to 1.2 in 0.2 seconds, changes its
    // number at the peak and shrinks back in 0.3. The bar and alpha are restored first, since
    // StreakHide may have faded them. Cancelling the earlier pulse keeps two tweens from fighting
    // over one scale.
    if (goStreak->activeSelf()) {
        imgStreakProgress->SetFillAmount(1);
        canvasStreak->alpha = 1;
        world().tweens().Cancel(label);
        world().tweens().Scale(label, {1.2f, 1.2f, 1}, 0.2f).SetOnComplete([this, label, n] {
            txtStreakX->SetText("x" + std::to_string(n));
            world().tweens().Scale(label, {1, 1, 1}, 0.3f);
        });
        return;
    }
    txtStreakX->SetText("x" + std::to_string(n));
    canvasStreak->alpha = 1;
    imgStreakProgress->SetFillAmount(1);
    goStreak->SetActive(true);
}

void LGamePlay::StreakUpdate(float precent) {
    if (goStreak->activeSelf()) imgStreakProgress->SetFillAmount(precent);
}

void LGamePlay::StreakHide(float alpha) {
    // Only fades. The object stays active, so a new kill still takes the pulse branch of
    // StreakShow; StreakClear is what switches it off.
    if (goStreak->activeSelf()) canvasStreak->alpha = alpha;
}

void LGamePlay::StreakClear() {
    if (!goStreak->activeSelf()) return;
    world().tweens().Cancel(txtStreakX->gameObject());
    // A pulse cancelled midway leaves the label enlarged, so the scale is reset for the next
    // streak.
    txtStreakX->gameObject()->transform().SetLocalScale({1, 1, 1});
    goStreak->SetActive(false);
    canvasStreak->alpha = 0;
}

// ---- announcements ----

void LGamePlay::FreenzyShow(FrenzyType frenzyType) {
    // Type 1 lights title 0 and type 4 lights title 3; a value outside that range lights none.
    for (size_t i = 0; i < goFrenzyWarningTitles.size(); ++i)
        goFrenzyWarningTitles[i]->SetActive(int32_t(frenzyType) == int32_t(i) + 1);
    goFrenzyWarning->SetActive(true);
    // Drops the timer of an earlier announcement, which would otherwise hide this one too soon.
    world().tweens().Cancel(goFrenzyWarning);
    world().tweens().DelayedCall(goFrenzyWarning, kFrenzyWarningSeconds,
                                 [this] { goFrenzyWarning->SetActive(false); });
}

void LGamePlay::AttackedShow() {
    // Switching off and on gives a fresh activation even when the previous flash is still showing.
    // Its timer ignores the time scale, unlike the frenzy warning's.
    goAttacked->SetActive(false);
    goAttacked->SetActive(true);
    world().tweens().Cancel(goAttacked);
    world()
        .tweens()
        .DelayedCall(goAttacked, kAttackedSeconds, [this] { goAttacked->SetActive(false); })
        .SetIgnoreTimeScale();
}

// ---- the active bonus ----

void LGamePlay::BonusShow(BonusType bonusType) {
    imgBonus->SetSprite(screens::BonusSprite(bonusType));
    goBonusX2->SetActive(bonusType == BonusType::EXP_X2);
    imgBonusProgress->SetFillAmount(1);
    goBonus->SetActive(true);
}

void LGamePlay::BonusUpdate(float precent) {
    if (goBonus->activeSelf()) imgBonusProgress->SetFillAmount(precent);
}

void LGamePlay::BonusClear() {
    goBonus->SetActive(false);
}

// ---- the level-up offer ----

void LGamePlay::ShowLevelUpAd(int32_t levelUp) {
    levelUpAds = levelUp;
    txtLevelUp->SetText("LV." + std::to_string(levelUp));
    imgIconLevelUp->SetSprite(screens::AvatarSpriteForLevel(levelUp));
    goLevelUp->SetActive(true);
}

void LGamePlay::HideLevelUpAd() {
    goLevelUp->SetActive(false);
}

void LGamePlay::BtLevelUpAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // Copied at the tap, because ShowLevelUpAd may change levelUpAds before the advertisement
    // ends; the reward then still grants the level that was offered.
    const int32_t offered = levelUpAds;
    screens::ShowRewarded("UI_LGamePlay_BtLevelUpAds", {std::string("level_breakthrough_gameplay"), offered},
                          [this, offered] {
                              HideLevelUpAd();
                              if (GamePlayController* gc = screens::Run()) gc->LevelUpAds(offered);
                              screens::LogEvent("ad_breakthrough_gameplay");
                          });
}

void LGamePlay::BtSettingClickListener() {
    GamePlayController* gc = screens::Run();
    // isPause follows this button only. ShowTutorial and HideTutorial pause and resume the run
    // without touching it.
    bool wasPaused = isPause;
    isPause = !isPause;
    if (!gc) return;
    if (wasPaused)
        gc->UnPauseGame();
    else
        gc->PauseGame(false);
}

// ---- stored-bonus slots ----

void LGamePlay::MoveToBack(UILGamePlayBonusItem* ui) {
    auto it = std::find(uiBonusAds.begin(), uiBonusAds.end(), ui);
    if (it == uiBonusAds.end()) return;
    uiBonusAds.erase(it);
    uiBonusAds.push_back(ui);
    ui->gameObject()->SetAsFirstSibling();
}

void LGamePlay::AddBonusAd(const DataBonusRate& bonus) {
    if (uiBonusAds.empty()) return;
    // One slot per bonus type: a type already on show is not added again.
    for (UILGamePlayBonusItem* ui : uiBonusAds)
        if (ui->gameObject()->activeSelf() && ui->dataBonus && ui->dataBonus->bonusType == bonus.bonusType)
            return;
    UILGamePlayBonusItem* slot = nullptr;
    for (UILGamePlayBonusItem* ui : uiBonusAds)
        if (!ui->gameObject()->activeSelf()) {
            slot = ui;
            break;
        }
    // With no slot free, the front one is reused. A full A B C becomes B C A, with A now showing
    // the new bonus, so B is next in turn.
    if (!slot) {
        slot = uiBonusAds.front();
        MoveToBack(slot);
    }
    slot->ShowBonus(bonus);
}

void LGamePlay::RemoveBonusAd(UILGamePlayBonusItem* ui) {
    if (!ui || !ui->dataBonus) return;
    // The slot stays as long as the profile still holds items of this type.
    if (DatabaseController* db = screens::Profile(); db && db->GetItemCount(ui->dataBonus->bonusType) > 0)
        return;
    MoveToBack(ui);
    ui->HideBonus();
}

void LGamePlay::ClearBonusAd(bool clearAll) {
    if (clearAll) {
        for (UILGamePlayBonusItem* ui : uiBonusAds) ui->HideBonus();
        return;
    }
    // Partial clearing hides just the active slots whose bonus has a time above 0 and no stored
    // count. They are gathered first, because MoveToBack erases from uiBonusAds and would
    // invalidate the loop running over it.
    std::vector<UILGamePlayBonusItem*> hidden;
    for (UILGamePlayBonusItem* ui : uiBonusAds)
        if (ui->gameObject()->activeSelf() && ui->dataBonus && ui->dataBonus->time > 0 &&
            ui->countStorage <= 0) {
            ui->HideBonus();
            hidden.push_back(ui);
        }
    for (UILGamePlayBonusItem* ui : hidden) MoveToBack(ui);
}

UILGamePlayBonusItem* LGamePlay::GetBonusAdsSlot() const {
    for (UILGamePlayBonusItem* ui : uiBonusAds)
        if (ui->gameObject()->activeSelf()) return ui;
    return nullptr;
}

const DataBonusRate* LGamePlay::GetBonusAdsUI() const {
    UILGamePlayBonusItem* ui = GetBonusAdsSlot();
    return ui ? ui->dataBonus : nullptr;
}

void LGamePlay::RemoveBonusAd(const DataBonusRate& bonus) {
    // Matched by address, not by type, so the caller must pass the same object the slot holds.
    // Returning at once matters too: the call may reorder the list being walked.
    for (UILGamePlayBonusItem* ui : uiBonusAds)
        if (ui->gameObject()->activeSelf() && ui->dataBonus == &bonus) return RemoveBonusAd(ui);
}

// ---- the first-bonus pointer ----

void LGamePlay::ShowTutorial(BonusItem* bonusItem) {
    if (!bonusItem) return;
    bonusItemTutorial_ = bonusItem;
    if (NimbLayerController* lc = NimbLayerController::Instance()) {
        // The pickup's position goes from the game camera to UI space and then into this layer's
        // local space. Zeroing z puts the pointer on the layer's own plane.
        Vec3 ui = lc->CameraGameToUIPosition(bonusItem->gameObject()->transform().position());
        Vec3 local = gameObject()->transform().InverseTransformPoint(ui);
        local.z = 0;
        goTutorial->transform().SetLocalPosition(local);
    }
    goTutorial->SetActive(true);
    // Pauses the run until HideTutorial resumes it, so the two calls belong together.
    if (GamePlayController* gc = screens::Run()) gc->PauseGame(false);
}

void LGamePlay::HideTutorial() {
    bonusItemTutorial_ = nullptr;
    goTutorial->SetActive(false);
    if (GamePlayController* gc = screens::Run()) gc->UnPauseGame();
}

}  // namespace zavrik
