/*
 * Drives the main menu from the player's profile: which buttons show, the timed rewards, the
 * current collection and a parade of running characters. StartLayer binds the objects, ShowLayer
 * loads the full state, ReloadLayer refreshes part of it, and HideLayer stops the coroutines,
 * countdowns and runners. The shown_ flag ties these to Update, which closes the menu once a run
 * is playing, and to the pause handler. Buttons open their screens through Open, which tolerates a
 * screen that does not exist; the start button instead closes the menu and prepares a run.
 */
#include "screens/LMainMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GamePlayController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/data/GamePlayData.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LDeveloper.h"
#include "screens/LRank.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "services/NimbAudioController.h"
#include "services/NimbGameConfig.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace zavrik {
namespace {

constexpr size_t kCollectionPanels = 3;  // five characters each
constexpr size_t kParadeRunners = 13;    // entry 0 (the boss) and the twelve species

}  // namespace

void LMainMenu::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    // These direct children are what ShowHideUI later fades.
    if (GameObject* content = gContentAll.Get())
        for (const auto& c : content->children()) goUIs.push_back(c.get());
    txtTotalKill = Bind<Text>("txtTotalKill");
    goTreeGold = BindObject("btTreeGold");
    goTreeGoldTime = BindObject("goTreeGoldTime");
    goTreeGoldNotify = BindObject("goTreeGoldNotify");
    goOnlineReward = BindObject("btOnlineReward");
    goOnlineRewardTime = BindObject("goOnlineRewardTime");
    goOnlineRewardNotify = BindObject("goOnlineRewardNotify");
    goPinLeft = BindObject("goPinLeft");
    nimbTreeGoldCountdown = Bind<NimbCountDownLite>("goTreeGoldTime");
    nimbOnlineRewardCountdown = Bind<NimbCountDownLite>("goOnlineRewardTime");
    goCharGold = BindObject("goCharGold");
    goCharGoldRig = BindObject("charGoldRig");
    goBtGrulk = BindObject("btKill");
    goBtDailyReward = BindObject("btDaily");
    goBtDailyQuest = BindObject("btMission");
    goBtShadow = BindObject("btShadow");
    goBtRank = BindObject("btRank");
    goTutorial = BindObject("goTutorial");
    goBlindBox = BindObject("btBlindBox");
    goDailyRewardNotify = BindObject("goDailyRewardNotify");

    for (size_t i = 0; i < kCollectionPanels; ++i) {
        GameObject* g = BindObject("collection" + std::to_string(i));
        auto* panel = g->AddComponent<UILMainMenuCollection>();
        panel->id = int32_t(i);
        panel->BindItems();
        collections.push_back(panel);
    }
    // The position in gUICharactors must equal the entry number, because LoadCharRun uses the
    // entry as an index. Runners stay inactive until the parade needs them.
    for (size_t i = 0; i < kParadeRunners; ++i) {
        GameObject* g = BindObject("charRun" + std::to_string(i));
        auto* runner = g->AddComponent<UILMainMenuCharRun>();
        runner->entry = int32_t(i);
        g->SetActive(false);
        gUICharactors.push_back(runner);
    }
    // The character by the online reward: running while the reward grows, holding its gold when ready.
    if (!goCharGoldRig->GetComponent<UILMainMenuCharRun>()) goCharGoldRig->AddComponent<UILMainMenuCharRun>();
    stageProgress = BindObject("stageProgress")->AddComponent<UILMainMenuStageProgress>();
    stageProgress->BindSteps();

    // Leaves the button in the state LoadTimedButton gives a ready reward, so a countdown that
    // ends while the menu is open needs no reload.
    nimbTreeGoldCountdown->OnCountDownComplete = [this] {
        nimbTreeGoldCountdown->StopCountDown();
        goTreeGoldTime->SetActive(false);
        goTreeGoldNotify->SetActive(true);
    };
    // Does the same as the tree's callback and also swaps the running character for the one
    // holding gold.
    nimbOnlineRewardCountdown->OnCountDownComplete = [this] {
        nimbOnlineRewardCountdown->StopCountDown();
        goOnlineRewardTime->SetActive(false);
        goOnlineRewardNotify->SetActive(true);
        ShowCharGold(true);
    };

    // Wraps a member function in a listener, so each button below needs only its name and handler.
    auto on = [this](const char* button, void (LMainMenu::*handler)()) {
        Bind<Button>(button)->onClick.AddListener([this, handler] { (this->*handler)(); });
    };
    on("btStart", &LMainMenu::BtStartClickListener);
    on("btSetting", &LMainMenu::BtSettingClickListener);
    on("btKill", &LMainMenu::BtKillClickListener);
    on("btRank", &LMainMenu::BtRankClickListener);
    on("btUpgrade", &LMainMenu::BtUpgradeClickListener);
    on("btTreeGold", &LMainMenu::BtTreeGoldClickListener);
    on("btOnlineReward", &LMainMenu::BtOnlineRewardClickListener);
    on("btMission", &LMainMenu::BtMissionClickListener);
    on("btDaily", &LMainMenu::BtDailyClickListener);
    on("btShadow", &LMainMenu::BtShadowClickListener);
    on("btBlindBox", &LMainMenu::BtBlindBoxSelectClickListener);
}

void LMainMenu::ShowLayer() {
    NimbLayer::ShowLayer();
    shown_ = true;
    if (auto* audio = NimbAudioController::InstanceOrNull()) audio->PlayMusic("bgm_menu");
    if (world().Get<NimbGameConfig>().isDeveloper) ShowHideUI();
    DatabaseController* db = screens::Profile();
    // The total is kept as a double; rounding to an integer first prints 12 rather than 12.000000.
    txtTotalKill->SetText(std::to_string(int64_t(std::llround(db ? db->_user.totalKill : 0))));
    LoadOnlineReward();
    // The tree's countdown is refreshed with the online one: a button showing a stale time would be
    // wrong after a run spent away from the menu.
    LoadTreeGold();
    LoadBlindBox();
    LoadCollection();
    LoadCharRun();
    // LoadButton and CheckNotify must both run before the test at the end, which reads the daily
    // button and its dot to decide whether to open the reward.
    LoadButton();
    CheckNotify();
    // The profile counts stages from 0, so a new player's progress is loaded as stage 1.
    if (stageProgress) stageProgress->LoadStage((db ? db->_user.stage : 0) + 1);
    if (goBtDailyReward->activeSelf() && goDailyRewardNotify->activeSelf())
        StartCoroutine(OpenDailyRewardLater());
}

// Refreshes the rewards and buttons but leaves the kill total, the stage progress and the parade
// as ShowLayer set them.
void LMainMenu::ReloadLayer() {
    NimbLayer::ReloadLayer();
    LoadOnlineReward();
    LoadTreeGold();
    LoadBlindBox();
    LoadCollection();
    LoadButton();
    CheckNotify();
}

void LMainMenu::HideLayer() {
    NimbLayer::HideLayer();
    shown_ = false;
    // Also cancels a pending OpenDailyRewardLater, which would otherwise open the daily reward
    // after the menu has gone.
    StopAllCoroutines();
    StopIfShown(nimbTreeGoldCountdown);
    StopIfShown(nimbOnlineRewardCountdown);
    UnLoadCharRun();
}

void LMainMenu::Update() {
    // However a run begins (this start button, the title, the ladder's replay, a bot), the menu gives
    // way to it.
    if (!shown_) return;
    if (GamePlayController* gc = screens::Run(); gc && gc->isPlaying) {
        // Cleared before closing, so that later frames do not ask for the close again.
        shown_ = false;
        Close();
    }
}

// The runners stop while the application is paused and are set off afresh on return, at the end of
// the frame. A hidden menu ignores both events, so no parade starts behind another screen.
void LMainMenu::OnApplicationPause(bool paused) {
    if (!shown_) return;
    if (paused)
        UnLoadCharRun();
    else
        StartCoroutine(LoadCharRunAtEndOfFrame());
}

Routine LMainMenu::LoadCharRunAtEndOfFrame() {
    co_await WaitEndOfFrame();
    LoadCharRun();
}

Routine LMainMenu::OpenDailyRewardLater() {
    co_await WaitSeconds(0.5f);
    Open("LDailyReward");
}

int64_t LMainMenu::SecondsSinceInstall() {
    return world().Get<NimbGameConfig>().SecondsSinceInstall(world());
}

// Stops a countdown only while its object is active in the hierarchy; a null one is accepted.
void LMainMenu::StopIfShown(NimbCountDownLite* cd) {
    if (cd && cd->gameObject()->activeInHierarchy()) cd->StopCountDown();
}

// A timed-reward button: hidden in the first minutes after install; then either its countdown
// runs (`seconds` left) or its ready dot shows. Returns whether it is ready.
bool LMainMenu::LoadTimedButton(GameObject* button, GameObject* time, GameObject* notify,
                                NimbCountDownLite* countdown, double seconds) {
    // Any earlier countdown ends first, so a reload does not leave the old one running beside the
    // new time or behind a hidden button.
    StopIfShown(countdown);
    if (SecondsSinceInstall() <= kTimedRewardsAfter) {
        button->SetActive(false);
        return false;
    }
    button->SetActive(true);
    // Zero and negative values both mean ready. The callers pass -1 without a profile, so the
    // button then shows its dot.
    const bool waiting = seconds > 0;
    // The countdown component is bound on this same object for both rewards, so it has to be
    // active before StartCountDown below.
    time->SetActive(waiting);
    notify->SetActive(!waiting);
    if (waiting) {
        countdown->SetSeconds(float(seconds));
        countdown->StartCountDown();
    }
    return !waiting;
}

void LMainMenu::LoadOnlineReward() {
    DatabaseController* db = screens::Profile();
    const double s = db ? db->GetOnlineRewardTime() : -1;
    // LoadTimedButton returns false both for a waiting reward and for a hidden button. This
    // separates the two, so the character is left alone while the button is hidden.
    const bool shown = SecondsSinceInstall() > kTimedRewardsAfter;
    const bool ready = LoadTimedButton(goOnlineReward, goOnlineRewardTime, goOnlineRewardNotify,
                                       nimbOnlineRewardCountdown, s);
    if (shown) ShowCharGold(ready);
}

void LMainMenu::LoadTreeGold() {
    DatabaseController* db = screens::Profile();
    LoadTimedButton(goTreeGold, goTreeGoldTime, goTreeGoldNotify, nimbTreeGoldCountdown,
                    db ? db->GetPlantSeconds() : -1);
}

// Showing the gold switches off the runner on the parent object, and hiding it switches the runner
// back on. A parent that is missing or has no runner is skipped.
void LMainMenu::ShowCharGold(bool isShow) {
    goCharGold->SetActive(isShow);
    if (auto* rig = goCharGold->parent() ? goCharGold->parent()->GetComponent<UILMainMenuCharRun>() : nullptr)
        rig->SetEnabled(!isShow);
}

void LMainMenu::LoadBlindBox() {
    goBlindBox->SetActive(SecondsSinceInstall() > kBlindBoxAfter);
}

void LMainMenu::LoadCollection() {
    DatabaseController* db = screens::Profile();
    // Exactly one panel shows when the number is a valid index; a number outside 0 to 2 hides all
    // three. Only the visible panel is initialised.
    const int32_t c = db ? db->GetCollection() : 0;
    for (size_t i = 0; i < collections.size(); ++i) {
        const bool active = int32_t(i) == c;
        collections[i]->gameObject()->SetActive(active);
        if (active) collections[i]->Init();
    }
}

// Buttons appear as the lifetime kills grow, and the comparisons are strict: at 0 only the
// tutorial shows, from 1 the kill collection and the ranking, from 11 the quests and the daily
// reward, from 51 the shadow button. At exactly 10 kills the quests are still hidden.
void LMainMenu::LoadButton() {
    DatabaseController* db = screens::Profile();
    const double t = db ? db->_user.totalKill : 0;
    const double dailyCount = db ? db->GetQuestInfo(1).count : 0;
    goBtDailyQuest->SetActive(t > 10);
    // The count of quest 1 also ends the daily reward: at 6 the button still shows, at 7 it goes.
    goBtDailyReward->SetActive(t > 10 && dailyCount < 7);
    goBtGrulk->SetActive(t > 0);
    goBtRank->SetActive(t > 0);
    goTutorial->SetActive(t <= 0);
    goBtShadow->SetActive(t > 50);
}

void LMainMenu::CheckNotify() {
    DatabaseController* db = screens::Profile();
    if (!db) {
        goDailyRewardNotify->SetActive(false);
        return;
    }
    // The login reward's own count of days: an unreadable date offers the reward, a date after
    // today (a clock set back) is today's.
    goDailyRewardNotify->SetActive(db->GetLoginDays() > 0);
}

// Changes only the opacity, adding a CanvasGroup where there is none, so the active states set by
// the load methods stay as they are.
void LMainMenu::ShowHideUI() {
    const float alpha = LDeveloper::IsHide(world()) ? 0.0f : 1.0f;
    for (GameObject* g : goUIs) {
        auto* group = g->GetComponent<CanvasGroup>();
        if (!group) group = g->AddComponent<CanvasGroup>();
        group->alpha = alpha;
    }
}

// Entries 0 and 1 run for everybody. A skin at exactly level 10 adds its id minus 1000, so 1005
// becomes entry 5; 1001 is skipped because it would add entry 1 twice.
std::vector<int32_t> LMainMenu::ParadeEntries(const std::vector<UserSkin>& skins) {
    std::vector<int32_t> entries{0, 1};
    for (const UserSkin& s : skins)
        if (s.id != 1001 && s.level == 10) entries.push_back(s.id - 1000);
    return entries;
}

// The gap between runners is the lap divided by their number, but no less than kParadeMinGap, so a
// large parade does not bunch up. Runner 0 starts at once. n must not be 0, which holds in
// LoadCharRun, where the loop does not run for an empty list.
float LMainMenu::ParadeDelay(size_t k, size_t n) {
    return float(k) * std::max(kParadeLap / float(n), kParadeMinGap);
}

// Adds one minimum gap for each runner beyond four: 5 runners give one gap, 7 give three. The test
// for fewer than five also keeps the unsigned n - 4 from wrapping.
float LMainMenu::ParadeDelayEnd(size_t n) {
    return n < 5 ? 0.0f : float(n - 4) * kParadeMinGap;
}

void LMainMenu::LoadCharRun() {
    DatabaseController* db = screens::Profile();
    static const std::vector<UserSkin> kNone;
    std::vector<int32_t> all = ParadeEntries(db && db->_user.skins ? *db->_user.skins : kNone);
    // A level-10 skin without a runner (a special form) is left out of the parade.
    charRunEntries_.clear();
    // Drops entries outside the runner list: id 1013 gives entry 13, while the 13 runners end at
    // 12. The delays below use the filtered count, so a dropped entry leaves no hole in the
    // parade.
    for (int32_t e : all)
        if (e >= 0 && size_t(e) < gUICharactors.size()) charRunEntries_.push_back(e);
    if (gUICharactors.empty()) return;
    GameObject* parent = gUICharactors[0]->gameObject()->parent();
    Vec3 pin = goPinLeft->transform().position();
    // The pin is converted into the runners' parent space, where the path mirrors it around the
    // origin: a pin at x = -400 makes them run from -400 to 400.
    if (parent) pin = parent->transform().InverseTransformPoint(pin);
    sPoint = {pin.x, 0, 0};
    ePoint = {-pin.x, 0, 0};
    const size_t n = charRunEntries_.size();
    for (size_t k = 0; k < n; ++k)
        gUICharactors[size_t(charRunEntries_[k])]->Init(sPoint, ePoint, ParadeDelay(k, n), ParadeDelayEnd(n));
}

void LMainMenu::UnLoadCharRun() {
    for (UILMainMenuCharRun* r : gUICharactors)
        if (r->gameObject()->activeSelf()) r->StopMovement();
}

void LMainMenu::ShowAllUI() {
    if (GameObject* g = gContentAll.Get()) g->SetActive(true);
}

void LMainMenu::HideAllUI() {
    if (GameObject* g = gContentAll.Get()) g->SetActive(false);
}

// Returns the opened layer, or null when there is no layer controller or the screen is found
// neither among the templates nor as a JSON resource. Checking first turns a missing screen into a
// log line.
NimbLayer* LMainMenu::Open(const char* layer) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (!lc) return nullptr;
    const bool authored = std::any_of(lc->layerTemplates.begin(), lc->layerTemplates.end(),
                                      [layer](const Ref<GameObject>& t) { return t && t->name == layer; });
    if (!authored && !world().resources().Resolve(lc->path + "/" + layer, {".json"})) {
        log::Info("the screen {} does not exist yet; the main menu's button does nothing", layer);
        return nullptr;
    }
    return lc->ShowLayer(layer);
}

// ---- buttons ----

void LMainMenu::BtStartClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    GamePlayController* gc = screens::Run();
    if (gc) gc->CheckNetwork();
    // Cleared by hand so that Update does not close the menu a second time once the run is
    // playing.
    shown_ = false;
    Close();
    const NimbRemoteConfig& remote = world().Get<NimbRemoteConfig>();
    // The remote list has to be in the tuning data before PrepareGame below; an empty one leaves
    // the current list in place.
    if (auto* data = world().Find<GamePlayData>(); data && !remote.frenzyList.empty())
        data->SetFrenzyList(remote.frenzyList);
    if (gc) gc->PrepareGame(false);
}

void LMainMenu::BtSettingClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LSetting");
}

void LMainMenu::BtKillClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LKill");
}

void LMainMenu::BtRankClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // The cast gives null both when the screen did not open and when it is of another class, and
    // the ranking is then not requested.
    if (auto* rank = dynamic_cast<LRank*>(Open("LRank"))) rank->RankNow();
}

void LMainMenu::BtUpgradeClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LUpgrade");
    if (GamePlayController* gc = screens::Run()) gc->CheckNetwork();
}

void LMainMenu::BtTreeGoldClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LTreeGold");
}

void LMainMenu::BtOnlineRewardClickListener() {
    // The ready dot is the state tested here: while the countdown runs, a tap does nothing and
    // makes no sound. The tree's button has no such test and opens its screen at any time.
    if (!goOnlineRewardNotify->activeSelf()) return;
    screens::PlaySfx("sfx_buttonclick");
    Open("LOnlineReward");
}

void LMainMenu::BtMissionClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LQuest");
}

void LMainMenu::BtDailyClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LDailyReward");
}

void LMainMenu::BtShadowClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LShadow");
}

void LMainMenu::BtBlindBoxSelectClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Open("LBlindBoxSelected");
}

}  // namespace zavrik
