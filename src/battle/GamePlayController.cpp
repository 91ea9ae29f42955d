/*
 * Runs the battle scene from start-up to the end screen. InitScene computes the layout and fills
 * the pools, PrepareGame opens the gameplay layer and the spin prompt, StartGame resets the run's
 * counters, and Update then advances spawning, streaks and timers until GameOver or EndGame clears
 * isPlaying. Kills pass through EnemyAttacked into experience, coins, streak and kill counts, and
 * enough experience leads through ExpAdd to LevelUp. Popups that need an answer wait in the
 * prompts_ queue with a callback that carries the run onward. InitScene must succeed before a run
 * starts, because spawning and coin drops read the computed layout.
 */
#include "battle/GamePlayController.h"

#include <algorithm>

#include "battle/DinoCircleFrenzyController.h"
#include "battle/DinoController.h"
#include "battle/DinoEnemy.h"
#include "battle/DinoMax1.h"
#include "battle/DinoMe.h"
#include "battle/GameConfig.h"
#include "battle/MeteoFrenzyController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "battle/RunFeedback.h"
#include "battle/UIAttackPad.h"
#include "battle/data/BlindBoxConfig.h"
#include "engine/Log.h"
#include "framework/NimbCameraShake.h"
#include "framework/NimbLayerController.h"
#include "publisher/TovraAdsSdk.h"
#include "services/IAnalytics.h"
#include "services/NimbAudioController.h"
#include "services/NimbGameConfig.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

// Plays a sound once; without an audio controller the call does nothing, so run logic needs no
// test of its own.
void Sound(const char* name) {
    if (auto* a = NimbAudioController::Instance()) a->PlaySound(name, false);
}

}  // namespace

// Gives null when no world is current or no controller is registered in it, so callers must test
// the result.
GamePlayController* GamePlayController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<GamePlayController>() : nullptr;
}

NimbRemoteConfig& GamePlayController::remote() const {
    return world().Get<NimbRemoteConfig>();
}

DatabaseController* GamePlayController::Db() const {
    return world().Find<DatabaseController>();
}

// Falls back to nullView_ while no gameplay layer is attached, so the run code can report progress
// without testing for a screen.
IRunView& GamePlayController::View() {
    return uiGamePlay ? *uiGamePlay : nullView_;
}

// ---- scene start ----

void GamePlayController::Awake() {
    // A second controller marks itself and leaves the first one registered. The flag matters
    // later: without it, this copy's OnDestroy would go on to the shared teardown and its Start
    // would set up a second scene.
    if (GamePlayController* other = world().Find<GamePlayController>(); other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide(this);
    data_ = &world().Get<GamePlayData>();
    _dataBlindBox = &world().Get<BlindBoxConfig>();
}

// The reward listener captures this, so it has to be removed before the object goes; otherwise the
// next completed video would call into a destroyed controller.
void GamePlayController::OnDestroy() {
    if (duplicate_) return;
    if (rewardAdListener_) Tovra::TovraAdsSdk::_onRewardAdComplete().RemoveListener(rewardAdListener_);
    rewardAdListener_ = 0;
    StopAllCoroutines();
    world().Withdraw(this);
}

void GamePlayController::Start() {
    if (duplicate_) return;
    DatabaseController* db = Db();
    // No interstitials for a player who never killed; every rewarded video unpauses the run.
    Tovra::TovraAdsSdk::_lockBanner() = false;
    // The lock set here is not final: UpdateKill lifts it once the current run reaches 15 kills.
    Tovra::TovraAdsSdk::_lockInter() = !db || db->_user.totalKill <= 0;
    rewardAdListener_ =
        Tovra::TovraAdsSdk::_onRewardAdComplete().AddListener([this] { OnRewardAdComplete(); });
    if (db) db->InitCheckData(*data_);
    StartCoroutine(InitScene());
}

// Opens a layer by name when its template exists. The layer manager itself logs an error and
// returns null for a layer it cannot find; screens still to come are simply skipped (noted once).
NimbLayer* GamePlayController::ShowLayerIfAny(const std::string& name) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (!lc) return nullptr;
    // A layer found missing once stays missing: no path is built for it again.
    if (std::find(notedLayers_.begin(), notedLayers_.end(), name) != notedLayers_.end()) return nullptr;
    // Checking for the template first keeps an absent screen from reaching ShowLayer, and the name
    // is remembered so that the resource lookup and the log entry happen once per missing layer.
    if (!world().resources().Resolve(lc->path + "/" + name, {".json"})) {
        notedLayers_.push_back(name);
        log::Info("the layer {} does not exist yet; the run goes on without it", name);
        return nullptr;
    }
    return lc->ShowLayer(name);
}

// Start-up is spread over frames. If the layout cannot be computed, the routine ends before any
// pool is filled or menu opened, and ready_ is not set here; on success ready_ is set last.
Routine GamePlayController::InitScene() {
    co_await WaitEndOfFrame();
    std::string error;
    if (!LoadSpwamPosition(error)) {
        log::Error("The game scene cannot start: {}", error);
        co_return;
    }
    enemies.clear();
    _dinoControl->InitDinoPools(data_->enemyIDs);
    // The rare forms a run may spawn get their models now too, not on their first appearance.
    for (const DataCharactor& c : data_->dataChars)
        if (c.id >= 2000) _dinoControl->InitItemPool(c.id, _dinoControl->amountPerId);
    co_await NextFrame();
    co_await WaitEndOfFrame();
    ShowLayerIfAny("LMainMenu");
    ShowLayerIfAny("LMoneyBar");
    if (world().Get<NimbGameConfig>().isDeveloper) ShowLayerIfAny("LDeveloper");
    if (DatabaseController* db = Db()) {
        double seconds = db->GetOfflineSeconds();
        // The reward is offered from one full hour away: 3599 seconds opens nothing, 3600 does.
        // The answer is empty because nothing in the run waits for it.
        if (seconds >= 3600) {
            RunPrompt p;
            p.kind = PromptKind::OfflineReward;
            p.layer = "LOfflineReward";
            p.seconds = seconds;
            p.answer = [](bool) {};
            OpenPrompt(std::move(p));
        }
    }
    // The banner advertisement and the store-review wait start here once those services exist.
    ready_ = true;
}

// Turns a SceneError into false plus a message, so the coroutine calling it can stop in order.
// Markers, borders and the spawn cache are touched only after the computation has succeeded.
bool GamePlayController::LoadSpwamPosition(std::string& error) {
    try {
        layout = SceneLayout::Compute(scene, world().camera());
    } catch (const SceneError& e) {
        error = e.what();
        return false;
    }
    // Both sizes bound the loop, so a scene with more marker objects than computed points, or
    // fewer, stays in range. Spawning itself reads layout.spawnPoints, not these objects.
    for (size_t i = 0; i < goSpwamPos.size() && i < layout.spawnPoints.size(); ++i)
        goSpwamPos[i]->transform().SetPosition(layout.spawnPoints[i]);
    for (size_t j = 0; j < goSpwamBonusPos.size() && j < layout.bonusEntries.size(); ++j)
        goSpwamBonusPos[j]->transform().SetPosition(layout.bonusEntries[j]);
    // The cache starts with each spawn index once, in order. PickSpawnPoint only reorders it, so
    // it stays a permutation of the indices.
    goSpwamCache.clear();
    for (size_t i = 0; i < layout.spawnPoints.size(); ++i) goSpwamCache.push_back(int32_t(i));
    if (_dinoMaxFrenzyControl) {
        _dinoMaxFrenzyControl->xBorder = layout.bossXBorder;
        _dinoMaxFrenzyControl->yBorder = layout.bossYBorder;
    }
    if (_dinoCircleControl) _dinoCircleControl->Init(layout.xBorder, layout.yBorder);
    if (_control) {
        _control->SetBorder(layout.xSafeBorder, layout.ySafeBorder);
        _control->groundHalfSize = {scene.groundHalfWidth, scene.groundHalfDepth};
    }
    return true;
}

// ---- prompts ----

void GamePlayController::OpenPrompt(RunPrompt prompt) {
    // A prompt that has to wait is stored unshown, and it does not pause the run until
    // ShowFrontPrompt brings it up.
    prompt.serial = ++promptSerial_;
    prompts_.push_back(std::move(prompt));
    // One question at a time: two popups stacked would leave the lower one covered, and answering
    // the upper one would resume the run under it.
    if (prompts_.size() == 1) ShowFrontPrompt();
}

void GamePlayController::ShowFrontPrompt() {
    RunPrompt& p = prompts_.front();
    // Marked before the layer opens, so AnswerFront can tell a prompt already on screen from one
    // still waiting and does not open it twice.
    p.shown = true;
    if (p.pausesRun) PauseGame();
    std::string layer = p.layer;  // showing may open further prompts
    ShowLayerIfAny(layer);
}

const RunPrompt* GamePlayController::PromptFor(const std::string& layer) const {
    if (prompts_.empty() || prompts_.front().layer != layer) return nullptr;
    return &prompts_.front();
}

bool GamePlayController::AnswerPrompt(const std::string& layer, bool yes) {
    if (!PromptFor(layer)) return false;
    AnswerFront(yes);
    return true;
}

// Takes the first prompt for this layer out of the queue without running its answer, hiding its
// layer or showing the prompt behind it. This differs from AnswerPrompt, which does all three.
bool GamePlayController::HandOverPrompt(const std::string& layer) {
    auto it =
        std::find_if(prompts_.begin(), prompts_.end(), [&](const RunPrompt& p) { return p.layer == layer; });
    if (it == prompts_.end()) return false;
    prompts_.erase(it);
    return true;
}

bool GamePlayController::AnswerPrompt(bool yes) {
    if (prompts_.empty()) return false;
    AnswerFront(yes);
    return true;
}

// The prompt leaves the queue before its answer runs, because the answer may open another. For
// example, the PopupRate answer opens GoodJob: with the queue now empty, OpenPrompt shows it at
// once, and the shown test below skips it. The answer also has to precede the next prompt, since
// an answer that calls UnPauseGame would otherwise release the pause the next prompt had just set.
void GamePlayController::AnswerFront(bool yes) {
    RunPrompt p = std::move(prompts_.front());
    prompts_.erase(prompts_.begin());
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (lc->GetLayer(p.layer)) lc->HideLayer(p.layer);
    if (p.answer) p.answer(yes);
    if (!prompts_.empty() && !prompts_.front().shown) ShowFrontPrompt();
}

// ---- the run ----

void GamePlayController::PrepareGame(bool /*isTutorial*/) {
    // One environment is drawn at random for each prepared run; with an empty list the current
    // ground sprite stays.
    if (!scene.environments.empty())
        scene.groundSprite =
            scene.environments[size_t(world().random().Range(0, int32_t(scene.environments.size())))];
    uiGamePlay = dynamic_cast<IRunView*>(ShowLayerIfAny("LGamePlay"));
    if (!uiGamePlay) uiGamePlay = &nullView_;
    View().UpdateExp(0);
    View().UpdateExpProgress(0);
    View().UpdateLevel(1);
    // Player and controls stay hidden while the spin prompt is open; StartGame switches the
    // controls back on.
    if (_dinoMe) _dinoMe->gameObject()->SetActive(false);
    if (_control) _control->gameObject()->SetActive(false);
    RunPrompt p;
    p.kind = PromptKind::LuckySpin;
    p.layer = "LLuckySpin";
    // The spin either starts at a won level (StartGame(level) from its screen) or at the stage's.
    p.answer = [this](bool) { StartGameLevel(); };
    OpenPrompt(std::move(p));
}

void GamePlayController::StartGameLevel() {
    DatabaseController* db = Db();
    // Starts at the first level after the stage boundary. With a levelBoss of 10, stage 0 gives
    // level 1 and stage 2 gives level 21, which LevelUp's division maps back to stage 2.
    StartGame((db ? db->_user.stage : 0) * data_->levelBoss + 1);
}

// Resets the state of a run, so a field that must not leak from one run into the next belongs
// here. It needs the player and control objects to be set, as both are used without a test.
void GamePlayController::StartGame(int32_t levelStart) {
    DatabaseController* db = Db();
    Sound("sfx_dino");
    level = levelStart;
    isBoss = false;
    stage = db ? db->_user.stage : 0;
    if (bonusRoutine) StopCoroutine(bonusRoutine);
    bonusRoutine = 0;

    reviveCount = 0;
    exp = 0;
    // A level costs the points of one enemy of that level, at streak 0, times the kills it
    // requires: 10 points and 5 kills make 50. ExpAdd and LevelUpAds use the same formula, so a
    // change has to be made in all three.
    expMax = data_->GetEnemyPoint(level, 0) * data_->GetKillRequire(level);
    expBonus = 1;
    LoadExpBonusAll();

    expCollected = 0;
    immortalTime = 0;
    timeSpwanNext = 0.1f;
    streakCount = streakCountMax = 0;
    streakTime = streakTimeHide = streakTimeCur = 0;
    countBonus = 0;
    isTutorial = false;
    timeFreenzy = data_->tFrenzy - 10;
    adInGameTime = remote().timeShowInGame / 5;
    stopSpwam = false;
    curBonusType = fixedNextBonus = BonusType::NONE;
    bonusTime = bonusTimeCur = 0;
    bonusTimeNext = GameConfig::TIME_BONUS_MIN;
    isFrenzyBoss = isFrenzyMeteo = false;
    kills.clear();
    kills.reserve(128);  // a level's first kill of a run takes no allocation
    totalKill = 0;

    FrenzyInit();
    if (db)
        for (const StorageBonus& b : db->GetStorageBonus())
            if (b.count > 0) CreateBonus(BonusType(b.id));
    View().UpdateExp(expCollected);
    View().UpdateExpProgress(0);
    View().UpdateLevel(levelStart);

    spwamAPercent = 50;
    spwamMiddleIndex = int32_t(layout.spawnPoints.size()) / 2;

    runStartLevel_ = levelStart;
    // Gold and time are noted at the start because EndGame reports differences: 500 gold now and
    // 620 at the end gives a result of 120.
    runGoldStart_ = db ? db->_user.gold : 0;
    runTimeStart_ = time().time;
    lastResult_.reset();

    _dinoMe->Init(levelStart);
    if (_feedback) _feedback->RunStarted(_dinoMe->gameObject());
    _control->gameObject()->SetActive(true);
    // Must be true before the idle watch starts, because WatchAFK loops only while isPlaying holds
    // and would end at its first test.
    isPlaying = true;
    StartAFKCooldown();
    if (!isBoss && level >= 4) FrenzyStartNext();
    NimbGameConfig::Log("play_game");
    GameConfig::LogD1("play_game");
}

void GamePlayController::Update() {
    // Delayed coins tick even when no run is active, so the queue keeps draining after a game
    // over. DropCoin discards those that fall due while isPlaying is false.
    coinDrops_.Tick(time(), [this](int32_t gold, Vec3 pos) { DropCoin(gold, pos); });
    if (!isPlaying) return;
    float dt = time().deltaTime;
    // 1. regular spawn
    if (!stopSpwam) {
        timeSpwanNext -= dt;
        if (timeSpwanNext <= 0) {
            SpwamEnemy();
            timeSpwanNext = data_->GetTimeSpwanNext(level, world().random());
        }
    }
    // 2. frenzy countdown
    FrenzyTick(dt);
    // 3. streak
    if (streakTimeCur > 0) {
        // The bar shows the share of the streak window left, and the hide effect covers its last
        // tenth. With a 5 second window, 0.25 seconds left gives 0.05 for the bar and 0.25 / 0.5 =
        // 0.5 for the fade. The best streak is saved before the count goes back to zero.
        streakTimeCur -= dt;
        if (streakTimeCur <= 0) {
            streakCountMax = std::max(streakCountMax, streakCount);
            streakCount = 0;
            View().StreakUpdate(0);
            View().StreakHide(0);
            View().StreakClear();
        } else {
            View().StreakUpdate(streakTimeCur / streakTime);
            if (streakTimeCur <= streakTimeHide) View().StreakHide(streakTimeCur / streakTimeHide);
        }
    }
    // 4. invulnerability
    if (immortalTime > 0) {
        immortalTime -= dt;
        if (immortalTime <= 0) _dinoMe->SetImmortal(false);
    }
    // 5. next bonus pickup and the active timed bonus
    BonusTick(dt);
    // 6. in-run bonus offer (real time)
    if (adInGameTime > 0) adInGameTime -= time().unscaledDeltaTime;
}

// Draws one half of the spawn points, then a point inside it. Each choice shifts the odds by 10
// toward the other half: from 50, two picks in the first half leave it a 30 percent chance. With 8
// points the halves are 0 to 3 and 4 to 7.
int32_t GamePlayController::PickSpawnPoint() {
    Random& rnd = world().random();
    int32_t count = int32_t(layout.spawnPoints.size());
    int32_t index;
    if (rnd.Range(0.0f, 100.0f) < spwamAPercent) {
        index = rnd.Range(0, spwamMiddleIndex);
        spwamAPercent -= 10;
    } else {
        index = rnd.Range(spwamMiddleIndex, count);
        spwamAPercent += 10;
    }
    // A draw equal to the front of the cache is swapped for a random other point, which may lie in
    // the other half. With {0, 1, 2, 3} and a draw of 0, removing 0 leaves {1, 2, 3}; if j is 1,
    // point 2 is taken and the cache becomes {2, 1, 3, 0}. Any other draw leaves the cache as it
    // is.
    if (!goSpwamCache.empty() && goSpwamCache.front() == index) {
        goSpwamCache.erase(goSpwamCache.begin());
        size_t j = size_t(rnd.Range(0, int32_t(goSpwamCache.size())));
        int32_t picked = goSpwamCache[j];
        goSpwamCache.erase(goSpwamCache.begin() + std::ptrdiff_t(j));
        goSpwamCache.push_back(index);
        goSpwamCache.insert(goSpwamCache.begin(), picked);
        index = picked;
    }
    return index;
}

void GamePlayController::SpwamEnemy() {
    if (layout.spawnPoints.empty()) return;
    Vec3 p = layout.spawnPoints[size_t(PickSpawnPoint())];
    // The path ends at the start point mirrored in x, so the enemy crosses the field at constant
    // depth: from (8, 0, 3) to (-8, 0, 3). A speedRate of exactly 1 also makes it eligible for the
    // special roll.
    SpwamEnemy(p, {-p.x, 0, p.z}, 1);
}

DinoEnemy* GamePlayController::SpwamEnemy(Vec3 posStart, Vec3 posEnd, float speedRate) {
    Random& rnd = world().random();
    int32_t lv = level;
    // At level 1, an enemy spawned while the list holds none or one gets level 1; after that, or
    // at a higher level, the data table chooses.
    if (level > 1 || enemies.size() > 1) lv = data_->GetEnemyLevelSpwam(level, timeFreenzy, rnd);
    GameObject* g = _enemyPool->BorrowObject();
    auto* enemy = g ? g->GetComponent<DinoEnemy>() : nullptr;
    if (!enemy) return nullptr;
    int32_t form = 0;
    NimbRemoteConfig& rc = remote();
    DatabaseController* db = Db();
    // The stored total is updated only in EndGame, so the kills of the current run are added to
    // let the unlock happen in mid-run.
    double lifetime = (db ? db->_user.totalKill : 0) + totalKill;
    if (speedRate == 1 && rc.specialGrulkRate > 0 && lifetime >= rc.specialUnlock) {
        if (rnd.Range(0.0f, 100.0f) < rc.specialGrulkRate) {
            speedRate = GameConfig::SPECIAL_GRULK_SPEED;
            form = rnd.Range(0.0f, 100.0f) < rc.skinGrulkRate ? 1 : 0;
            // A rare form overrides the 0 or 1 chosen above. NextLockedForm returns 0 when none is
            // left to unlock, and then no chance is rolled.
            if (int32_t rare = NextLockedForm(data_->GetEnemyIdByLevel(lv));
                rare >= 2 && rnd.Range(0.0f, 100.0f) < GameConfig::SPECIAL_FORM_RATE)
                form = rare;
        }
    }
    enemy->Init(lv, form, posStart, posEnd, _dinoMe->level, speedRate);
    enemy->ChangeScale(_dinoMe->level, -1);
    enemies.push_back(enemy);
    return enemy;
}

// Pass remove as false when the caller handles the enemies list itself, because erasing from it
// would invalidate a loop running over it.
void GamePlayController::GiveBackEnemy(DinoEnemy* enemy, bool remove) {
    _enemyPool->GiveBackObject(enemy->gameObject());
    if (remove) std::erase(enemies, enemy);
}

// ---- kills, experience, levels ----

void GamePlayController::EnemyAttacked(DinoEnemy* enemy) {
    Vec3 pos = enemy->gameObject()->transform().position();
    FxDie(pos);
    if (_feedback)
        _feedback->ExpGained(
            pos, double(expBonus + expBonusAll) * data_->GetEnemyPoint(enemy->level, streakCount));
    ExpAdd(data_->GetEnemyPoint(enemy->level, streakCount));
    DropCoin(enemy);
    AddStreakCount(1);
    UpdateKill(enemy->level, 1);
    if (enemy->skin >= 2) RareFormKilled(*enemy);
    enemy->EndGame(true);
    OfferStoredBonus();
}

// Finds the lowest form from 2 up that is not fully owned for this species, or 0 if there is none.
// A character id is form times 1000 plus species, so 3007 is form 3 of species 7. Without a
// database, every such form counts as locked.
int32_t GamePlayController::NextLockedForm(int32_t species) const {
    const DatabaseController* db = Db();
    int32_t best = 0;
    for (const DataCharactor& c : data_->dataChars) {
        int32_t form = c.id / 1000;
        if (form < 2 || c.id % 1000 != species || (best && form >= best)) continue;
        const UserSkin* owned = db ? db->_user.GetUserSkinById(c.id) : nullptr;
        if (!owned || owned->percent < 100) best = form;
    }
    return best;
}

void GamePlayController::RareFormKilled(const DinoEnemy& enemy) {
    const int32_t id = enemy.skin * 1000 + data_->GetEnemyIdByLevel(enemy.level);
    const DataCharactor* c = data_->GetCharactorDataById(id);
    DatabaseController* db = Db();
    if (!c || !db) return;
    const UserSkin* before = db->_user.GetUserSkinById(id);
    // The old percentage is copied before UpdateSkin, which may change the record that before
    // points to; the unlock test needs both values.
    const double was = before ? before->percent : 0;
    const bool had = before != nullptr;
    db->UpdateSkin(id, c->percentPer);
    const UserSkin* now = db->_user.GetUserSkinById(id);
    const bool unlocked = was < 100 && now && now->percent >= 100;
    // Progress on a form already at 90 or more stays silent until it completes: 92 to 96 shows
    // nothing, 95 to 100 shows the unlock, and 80 to 85 shows progress. A first-time find is shown
    // too.
    if (had && was >= 90 && !unlocked) return;
    // The unlock screen shows the progress (or the new character); one already asked for shows this
    // one instead of a second screen.
    for (RunPrompt& open : prompts_)
        if (open.kind == PromptKind::UnlockChar) {
            open.charId = id;
            return;
        }
    RunPrompt p;
    p.kind = PromptKind::UnlockChar;
    p.layer = "LUnlockChar";
    p.charId = id;
    p.pausesRun = true;
    p.answer = [this](bool) { UnPauseGame(); };
    OpenPrompt(std::move(p));
}

// The counterpart of EnemyAttacked that leaves its experience on the ground: the points become a
// pickup within 0.4 units of the body, while streak and kill counts stay unchanged.
void GamePlayController::EnemyDestroyed(DinoEnemy* enemy) {
    Vec3 pos = enemy->gameObject()->transform().position();
    FxDie(pos);
    double e = data_->GetEnemyPoint(enemy->level, streakCount);
    Random& rnd = world().random();
    float a = rnd.Range(-0.4f, 0.4f), b = rnd.Range(-0.4f, 0.4f);
    CreateExpDrop(pos, pos + Vec3{a, 0, b}, e);
    DropCoin(enemy);
    enemy->EndGame(true);
}

// The bonuses add up to one multiplier: 1 plus 0.2 turns 50 points into 60. That gain feeds both
// exp, which is progress within the level, and expCollected, which keeps growing over the run.
void GamePlayController::ExpAdd(double expAdd) {
    double gain = double(expBonus + expBonusAll) * expAdd;
    exp += gain;
    expCollected += gain;
    View().UpdateExp(expCollected);
    if (exp < expMax) {
        View().UpdateExpProgress(exp / expMax);
        return;
    }
    int32_t k = 0;
    // One gain may cross several levels, and the remainder carries over. With exp 130 against
    // expMax 100, 30 is left; if the next level costs 150 the loop stops at k = 1. The single
    // prompt then offers that level or three more. The level field itself changes only when the
    // prompt is answered, while expMax already belongs to the new level.
    while (exp >= expMax) {
        exp -= expMax;
        ++k;
        expMax = data_->GetEnemyPoint(level + k, 0) * data_->GetKillRequire(level + k);
    }
    int32_t levelNew = level + k;
    RunPrompt p;
    p.kind = PromptKind::Breakthrough;
    p.layer = "LBreakthrough";
    p.level = levelNew;
    p.levelMax = levelNew + 3;
    p.answer = [this, levelNew](bool jump) {
        UnPauseGame();
        if (jump) {
            LevelUpAds(levelNew + 3);
            View().HideLevelUpAd();
        } else {
            Sound("sfx_reward");
            LevelUp(levelNew);
            View().UpdateLevel(levelNew);
            View().SetLevelProgress(exp / expMax);
            View().ShowLevelUpAd(levelNew + 3);
        }
    };
    // The offer pauses the run until it is answered.
    p.pausesRun = true;
    OpenPrompt(std::move(p));
}

// The jump discards the carried-over experience and starts the target level at zero, unlike the
// plain level-up, which keeps the remainder.
void GamePlayController::LevelUpAds(int32_t L) {
    exp = 0;
    expMax = data_->GetEnemyPoint(L, 0) * data_->GetKillRequire(L);
    Sound("sfx_dino");
    LevelUp(L);
    View().UpdateLevel(L);
    View().UpdateExpProgress(exp / expMax);
}

void GamePlayController::LevelUp(int32_t levelUp) {
    level = levelUp;
    _dinoMe->SetLevel(level);
    _dinoMe->AnimClear();
    View().UpdateLevel(level);
    // Integer division makes the stage change on multiples of levelBoss: with 10, level 19 is
    // stage 1 and level 20 is stage 2. The stored stage is raised only if the new one is higher,
    // so a level-up within a stage writes and logs nothing.
    stage = level / data_->levelBoss;
    DatabaseController* db = Db();
    if (db && db->_user.stage < stage) {
        db->UpdateStage(stage);
        world().Get<IAnalytics>().Log("stage_" + std::to_string(stage), {});
        GameConfig::LogD1("stage_" + std::to_string(stage));
    }
    if (!isBoss && level >= 4) FrenzyStartNext();
    if (_control && _control->IsMoving())
        _dinoMe->PlayAnimRun();
    else
        _dinoMe->PlayAnimIdle();
    // Living enemies are rescaled against the player's new level, since their size is relative to
    // it; new ones get this in SpwamEnemy.
    for (DinoEnemy* e : enemies) e->ChangeScale(level, 0.5f);
    if (goGround) {
        world().tweens().Cancel(goGround);
        // The ground shrinks by 5 percent of its full size per level, down to a tenth: level 5
        // gives 0.8, and from level 19 on it stays at 0.1. The running tween is cancelled first so
        // that two do not drive the same scale.
        float s = std::max(0.1f, 1 - 0.05f * float(level - 1));
        world().tweens().Scale(goGround, {s, s, s}, 0.5f);
    }
    if (_feedback) _feedback->LevelReached(_dinoMe->gameObject()->transform().position(), level);
    Random& rnd = world().random();
    float a = rnd.Range(-1.0f, 1.0f), b = rnd.Range(-1.0f, 1.0f);
    DropCoin(10, _dinoMe->gameObject()->transform().position() + Vec3{a, 0, b});
}

// Each kill restarts the whole streak window, whose length depends on the new count. The counter
// appears from the third kill.
void GamePlayController::AddStreakCount(int32_t add) {
    streakCount += add;
    if (streakCount > 2) View().StreakShow(streakCount);
    streakTime = streakTimeCur = data_->GetStreakTime(streakCount);
    streakTimeHide = streakTime / 10;
}

void GamePlayController::UpdateKill(int32_t enemyLevel, double kill) {
    totalKill += kill;
    countBonus += int32_t(kill);
    if (Tovra::TovraAdsSdk::_lockInter() && totalKill >= 15) Tovra::TovraAdsSdk::_lockInter() = false;
    auto it = std::find_if(kills.begin(), kills.end(), [&](auto& k) { return k.first == enemyLevel; });
    if (it == kills.end())
        kills.emplace_back(enemyLevel, kill);
    else
        it->second += kill;
    // With a levelBonus of 20, 19 kills give 0 and 20 give 1, which starts the rain. A nonzero
    // bonusRoutine marks a rain in progress.
    int32_t q = countBonus / data_->levelBonus;
    // One gold rain at a time: kills during a rain count toward nothing (the rain resets the count).
    if (!isBoss && q >= 1 && !bonusRoutine) bonusRoutine = StartCoroutine(LoadBonusGold());
}

Routine GamePlayController::LoadBonusGold() {
    StopSpwan();
    Vec2 xs = layout.xSafeBorder, zs = layout.ySafeBorder;
    co_await WaitSeconds(3);
    Random& rnd = world().random();
    int32_t c = rnd.Range(data_->minBonusCount, data_->maxBonusCount);
    for (int32_t i = 0; i < c; ++i) {
        int32_t gold = rnd.Range(data_->minBonus, data_->maxBonus);
        float x = rnd.Range(xs.x, xs.y), z = rnd.Range(zs.x, zs.y);
        DropCoin(gold, {x, 0, z});
        co_await WaitSeconds(0.5f);
    }
    co_await WaitSeconds(2.25f);
    ResumeSpwan();
    countBonus = 0;
    bonusRoutine = 0;
}

void GamePlayController::PlayerAttacked() {
    FxDie(_dinoMe->gameObject()->transform().position());
    if (_cameraShake) _cameraShake->ShakeCamera();
    View().AttackedShow();
}

void GamePlayController::PlayerEatExp(ExpItem* item) {
    // A pickup without its own value is worth a share of the current level's cost: an expMax of
    // 200 and a share of 0.1 give 20, before ExpAdd applies the bonuses. The item is read before
    // it goes back to the pool.
    double gain = item->exp > 0 ? item->exp : expMax * double(data_->expMeatPercentLv);
    ExpAdd(gain);
    expPool->GiveBackObject(item->gameObject());
}

// Replaces the remaining time instead of adding to it, so a short call can cut a longer
// protection. Update counts it down and switches the state off.
void GamePlayController::PlayerImmortal(float seconds) {
    immortalTime = seconds;
    _dinoMe->SetImmortal(true);
}

void GamePlayController::LoadExpBonusAll() {
    float b = GetTotalBonusExp();
    // The total is in percent: 20 becomes 0.2 for the multiplier, while the view receives the 20.
    expBonusAll = b / 100;
    View().UpdateExpBonus(b);
}

float GamePlayController::GetTotalBonusExp() const {
    DatabaseController* db = Db();
    if (!db || !db->_user.skins) return 0;
    float sum = 0;
    for (const DataCharactor& c : data_->dataChars)
        for (const UserSkin& s : *db->_user.skins)
            if (s.id == c.id && s.percent >= 100) {
                // Only fully unlocked skins count. A base of 5, a step of 2 and skin level 3 add 5
                // + 2 * 2 = 9. The break keeps a duplicate record from counting twice.
                sum += c.bonusExpBase + c.kBonusExp * float(s.level - 1);
                break;
            }
    return sum;
}

int32_t GamePlayController::LevelChangeSkin() {
    return world().random().Range(0, std::min(stage, 3));
}

// ---- coins, experience pickups, effects ----

void GamePlayController::DropCoin(int32_t gold, Vec3 pos) {
    if (!isPlaying) return;
    GameObject* g = _goldPool->BorrowObject();
    auto* coin = g ? g->GetComponent<GoldItem>() : nullptr;
    if (!coin) return;
    // Pool, position and amount are set before activation, so the coin does not appear with values
    // from its previous use.
    coin->poolManager = _goldPool;
    g->transform().SetPosition(pos);
    coin->SetGold(gold);
    g->SetActive(true);
}

void GamePlayController::DropCoin(DinoEnemy* enemy) {
    if (!isPlaying) return;
    int32_t gold = data_->GetKillGold(enemy->level, world().random().Range(1, 10));
    // Amount and position are fixed at the kill and the coin follows half a second later, so the
    // delayed drop does not depend on an enemy that may already be reused.
    coinDrops_.Add(time(), gold, enemy->gameObject()->transform().position(), 0.5f);
}

void GamePlayController::CreateExpDrop(Vec3 posStart, Vec3 posDrop, double value) {
    const SceneLayout& l = layout;
    // A pickup that would land on or beyond the safe border is not created, and its experience is
    // lost. The player could be unable to reach it there.
    if (!(posDrop.x > l.xSafeBorder.x && posDrop.x < l.xSafeBorder.y && posDrop.z > l.ySafeBorder.x &&
          posDrop.z < l.ySafeBorder.y))
        return;
    GameObject* g = expPool->BorrowObject();
    auto* item = g ? g->GetComponent<ExpItem>() : nullptr;
    if (!item) return;
    item->exp = value;
    item->MoveParabolGlobal(posStart + Vec3{0, 1.5f, 0}, posDrop, {}, 0.5f, nullptr, Ease::InSine, 0);
}

// The world position is converted to the pool object's local space because the effect is placed by
// local position. The sprite is set on each use, so an item last shown by FxGold gets the death
// image back.
FxDeadItem* GamePlayController::FxDie(Vec3 pos, float scale) {
    GameObject* g = fxDeadPool->BorrowObject();
    auto* fx = g ? g->GetComponent<FxDeadItem>() : nullptr;
    if (!fx) return nullptr;
    fx->manager = fxDeadPool;
    fx->sprite = scene.fxDead.sprite;
    g->transform().SetLocalPosition(fxDeadPool->gameObject()->transform().InverseTransformPoint(pos));
    g->transform().SetLocalScale({scale, scale, scale});
    g->SetActive(true);
    return fx;
}

void GamePlayController::FxGold(Vec3 pos) {
    if (FxDeadItem* fx = FxDie(pos)) fx->sprite = scene.fxGold.sprite;
}

// ---- spawning pauses, idle watch ----

void GamePlayController::StopSpwan() {
    stopSpwam = true;
    timeSpwanNext = -1;
}

// Also ends the boss state and restarts the idle countdown, so callers get more than the release
// of StopSpwan.
void GamePlayController::ResumeSpwan() {
    stopSpwam = false;
    timeSpwanNext = data_->GetTimeSpwanNext(level, world().random());
    isBoss = false;
    ResetTimeAFK();
}

void GamePlayController::StartAFKCooldown() {
    ResetTimeAFK();
    // A nonzero handle means a watch exists and only the countdown is renewed. StopAFK zeroes it,
    // which lets the next run start a new watch.
    if (!waitAFKTime) waitAFKTime = StartCoroutine(WatchAFK());
}

void GamePlayController::ResetTimeAFK() {
    afkTime = remote().waitAFKTime;
}

void GamePlayController::StopAFK() {
    if (waitAFKTime) StopCoroutine(waitAFKTime);
    waitAFKTime = 0;
}

// Counts down in steps of one second; when the allowance is used up it starts a meteor rain and
// begins again, so an idle player meets one rain per period.
Routine GamePlayController::WatchAFK() {
    while (isPlaying) {
        co_await WaitSeconds(1);
        afkTime -= 1;
        if (afkTime <= 0) {
            StartIdleMeteorRain();
            ResetTimeAFK();
        }
    }
}

// ---- game over, end ----

void GamePlayController::GameOver() {
    isPlaying = false;
    StopAFK();
    RunPrompt p;
    p.kind = PromptKind::GameOver;
    p.layer = "LGameOver";
    p.level = level;
    p.reviveCount = reviveCount;
    p.totalKill = totalKill;
    p.answer = [this](bool revive) {
        if (!revive) {
            EndGame();
            return;
        }
        Sound("sfx_win");
        ++reviveCount;
        _dinoMe->Revive();
        PlayerImmortal(GameConfig::TIME_IMMORTAL_REVIVE);
        isPlaying = true;
    };
    OpenPrompt(std::move(p));
}

void GamePlayController::EndGame() {
    world().Get<IAnalytics>().Log("end_game", {});
    GameConfig::LogD1("end_game");
    isPlaying = false;
    if (bonusRoutine) StopCoroutine(bonusRoutine);
    bonusRoutine = 0;
    StopAFK();
    // Copied before _dinoMe->EndGame, which may reset the player's state; the result further down
    // needs it.
    std::string cause = _dinoMe->lastHitBy;
    _control->gameObject()->SetActive(false);
    if (goGround) {
        world().tweens().Cancel(goGround);
        goGround->transform().SetLocalScale({1, 1, 1});
    }
    _dinoMe->EndGame();
    if (_dinoMaxFrenzyControl) _dinoMaxFrenzyControl->EndGame(false);
    if (_dinoCircleControl) _dinoCircleControl->EndGame(false);
    if (_meteoControl) _meteoControl->EndGame();
    // Walks a copy because GiveBackEnemy can erase from enemies, which would break a loop over the
    // list itself.
    std::vector<DinoEnemy*> living = enemies;
    for (DinoEnemy* e : living) e->EndGame(false);
    enemies.clear();
    for (BonusItem* b : bonusItems) b->Clear();
    fxDeadPool->GiveBackAll();
    expPool->GiveBackAll();

    DatabaseController* db = Db();
    if (db) {
        db->UpdateKill(totalKill, kills);
        db->UpdateStage(stage);
        // The stored total already includes this run, so subtracting it gives the old value: 130
        // after a run of 30 logs 100 and 130.
        GameConfig::LogKill(db->_user.totalKill - totalKill, db->_user.totalKill);
    }
    if (auto* layer = dynamic_cast<NimbLayer*>(uiGamePlay)) layer->Close();
    uiGamePlay = nullptr;

    // Update records a streak only when it expires, so one still running at the end is taken in
    // here.
    streakCountMax = std::max(streakCountMax, streakCount);
    RunResult r;
    r.startLevel = runStartLevel_;
    r.levelReached = level;
    r.kills = totalKill;
    r.gold = db ? db->_user.gold - runGoldStart_ : 0;
    r.revives = reviveCount;
    r.streakMax = streakCountMax;
    r.cause = cause.empty() ? "unknown" : cause;
    r.seconds = time().time - runTimeStart_;
    lastResult_ = r;
    if (onRunEnded) onRunEnded(r);

    // A run without a kill skips the end screens and goes straight to the next preparation.
    if (totalKill <= 0) {
        PrepareGame(false);
        return;
    }
    auto goodJob = [this] {
        RunPrompt p;
        p.kind = PromptKind::GoodJob;
        p.layer = "LGoodJob";
        p.level = level;
        p.streakCountMax = streakCountMax;
        // The end screen pays the run's reward and leads to the ladder, which either prepares the
        // next run (true) or goes back to the main menu.
        p.answer = [this](bool again) {
            if (again)
                PrepareGame(false);
            else
                ShowLayerIfAny("LMainMenu");
        };
        OpenPrompt(std::move(p));
    };
    // The kills needed for the rating prompt grow with the stored count: more than 10 at 0, more
    // than 50 at 2, more than 190 at 9, and from 10 on it is not shown. Its answer holds goodJob
    // by value, since it runs after EndGame has returned.
    if (db && db->_user.countShowRate <= 9 && totalKill > db->_user.countShowRate * 20.0 + 10) {
        RunPrompt p;
        p.kind = PromptKind::PopupRate;
        p.layer = "LPopupRate";
        p.answer = [this, goodJob](bool) {
            if (DatabaseController* d = Db()) d->UpdateShowRate(0);
            goodJob();
        };
        OpenPrompt(std::move(p));
    } else {
        goodJob();
    }
}

void GamePlayController::CheckNetwork() {
    constexpr int64_t kGraceSeconds = 120;  // a fresh installation is never sent to the screen
    if (!remote().checkInternet || networkChecking) return;
    NimbLayerController* lc = NimbLayerController::Instance();
    if (lc && lc->IsCurrentLayer("LConnectionError")) return;
    if (world().Get<NimbGameConfig>().SecondsSinceInstall(world()) <= kGraceSeconds) return;
    // Set before the request so that overlapping calls send no second one; OnNetworkStatus clears
    // it.
    networkChecking = true;
    // The reply may arrive after this controller is gone. The weak pointer expires along with
    // networkAlive_ and does not keep it alive, so a late reply is dropped before this is used.
    std::weak_ptr<bool> alive = networkAlive_;
    NimbNetworkManager::Instance().CheckConnection([this, alive](ConnectionResult r) {
        if (alive.lock()) OnNetworkStatus(r);
    });
}

void GamePlayController::OnNetworkStatus(ConnectionResult result) {
    networkChecking = false;
    if (result == ConnectionResult::NetorkCardDisabled) ShowLayerIfAny("LConnectionError");
}

// Pauses are not counted: one UnPauseGame releases the run however many calls stopped it. Time
// scale 0 also stops whatever counts with deltaTime, while adInGameTime runs on unscaled time.
void GamePlayController::PauseGame(bool /*showPopup*/) {
    for (DinoEnemy* e : enemies) e->Pause();
    if (_dinoMe) _dinoMe->Pause();
    world().time().timeScale = 0;
}

void GamePlayController::UnPauseGame() {
    for (DinoEnemy* e : enemies) e->UnPause();
    if (_dinoMe) _dinoMe->UnPause();
    world().time().timeScale = 1;
}

void GamePlayController::OnRewardAdComplete() {
    UnPauseGame();
    if (DatabaseController* db = Db()) db->AdsUpdate();
}

// Bonuses: GamePlayBonuses.cpp. Frenzies and the boss: GamePlayFrenzies.cpp.

}  // namespace zavrik
