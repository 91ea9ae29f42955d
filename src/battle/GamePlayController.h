#pragma once
// The controller of the game scene: lays the field out when the scene starts, runs each battle
// (spawning, kills, experience and levels, the kill streak, coins and gold rains, the idle watch,
// pause) and ends it by writing the kills and the stage to the profile and opening the end screens.
//
// Bonuses and the frenzy rotation are run from here too (GamePlayBonuses.cpp, GamePlayFrenzies.cpp);
// the meteor rain, the dino circle and the boss have their own controllers.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/DelayedCoins.h"
#include "battle/GamePlayScene.h"
#include "battle/RunScreens.h"
#include "battle/data/GamePlayData.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "services/NimbNetworkManager.h"

namespace zavrik {

class BlindBoxConfig;
class BonusItem;
class DinoCircleFrenzyController;
class DinoMax1;
class CameraController;
class CameraFollow;
class RunFeedback;
class DinoController;
class DinoEnemy;
class DinoMe;
class ExpItem;
class FxDeadItem;
class FlyItemController;
class GoldItem;
class MeteoFrenzyController;
class NimbCameraShake;
class NimbLayer;
class NimbObjectPoolManager;
class UIAttackPad;
struct NimbRemoteConfig;

// How one run went, for the end screens' callers and the autopilot's report.
struct RunResult {
    int32_t startLevel = 0;
    int32_t levelReached = 0;
    double kills = 0;
    double gold = 0;  // gold credited during the run
    int32_t revives = 0;
    int32_t streakMax = 0;
    std::string cause;   // what took the last hit point
    double seconds = 0;  // game time from start to end
};

class GamePlayController : public Behaviour {
  public:
    // The controller of the current world, or null.
    static GamePlayController* Instance();

    // ---- authored references (set by the scene builder) ----
    GamePlaySceneData scene;
    DinoController* _dinoControl = nullptr;
    NimbObjectPoolManager* _enemyPool = nullptr;
    NimbObjectPoolManager* _goldPool = nullptr;
    NimbObjectPoolManager* fxDeadPool = nullptr;
    NimbObjectPoolManager* expPool = nullptr;
    UIAttackPad* _control = nullptr;
    DinoMe* _dinoMe = nullptr;
    FlyItemController* _flyItems = nullptr;
    GameObject* goGround = nullptr;
    NimbCameraShake* _cameraShake = nullptr;
    std::vector<GameObject*> goSpwamPos;  // 2n spawn points
    std::vector<GameObject*> goSpwamBonusPos;
    std::vector<BonusItem*> bonusItems;  // one reusable pickup per bonus kind
    // Camera and in-run feedback.
    CameraController* _camera = nullptr;
    CameraFollow* _cameraFollow = nullptr;
    RunFeedback* _feedback = nullptr;

    // ---- run state ----
    bool isPlaying = false;
    IRunView* uiGamePlay = nullptr;  // never null during a run (a view that shows nothing when absent)
    int32_t level = 1;
    int32_t reviveCount = 0;
    int32_t stage = 0;
    double exp = 0;
    double expMax = 0;
    double expCollected = 0;
    float timeSpwanNext = -1;
    float timeFreenzy = 0;
    int32_t streakCount = 0;
    int32_t streakCountMax = 0;
    float streakTime = 0;
    float streakTimeHide = 0;
    float streakTimeCur = 0;
    float immortalTime = 0;
    float bonusTimeNext = 0;
    float bonusTime = 0;
    float bonusTimeCur = 0;
    float adInGameTime = 0;
    float spwamAPercent = 50;
    int32_t spwamMiddleIndex = 0;
    float expBonusAll = 0;
    float expBonus = 1;
    bool stopSpwam = false;
    bool isBoss = false;
    uint64_t bonusRoutine = 0;
    uint64_t waitAFKTime = 0;
    float afkTime = 0;
    FrenzyType frenzyLast = FrenzyType::NONE;
    std::vector<FrenzyType> frenzyList;
    SceneLayout layout;
    BonusType curBonusType = BonusType::NONE;
    BonusType fixedNextBonus = BonusType::NONE;
    std::vector<DinoEnemy*> enemies;
    std::vector<int32_t> goSpwamCache;  // spawn point indices, anti-repeat order
    KillsByLevel kills;
    double totalKill = 0;
    int32_t countBonus = 0;
    bool isFrenzyBoss = false, isFrenzyMeteo = false;
    bool isTutorial = false;

    // ---- scene ----
    // Lays the field out under the current camera: spawn points, bonus entries, borders, the safe
    // area given to the pad. False with `error` naming the marker that misses the ground.
    bool LoadSpwamPosition(std::string& error);
    bool Ready() const { return ready_; }

    // ---- the run ----
    void PrepareGame(bool isTutorial);
    void StartGameLevel();
    void StartGame(int32_t levelStart);
    void GameOver();
    void EndGame();
    void PauseGame(bool showPopup = false);
    // Asks the connectivity check whether the device has a network and opens "LConnectionError"
    // when its network card is off: only when the remote switch asks for it, no check is in
    // flight, the screen is not already the current layer and the installation is more than
    // 120 s old.
    void CheckNetwork();
    void OnNetworkStatus(ConnectionResult result);
    bool networkChecking = false;
    // An answer that arrives after the controller is gone is dropped.
    std::shared_ptr<bool> networkAlive_ = std::make_shared<bool>(true);
    void UnPauseGame();
    void OnRewardAdComplete();

    // Regular spawn: a side by the balance, a point past the anti-repeat cache.
    void SpwamEnemy();
    // Index of the spawn point the next regular spawn uses (advances the balance and the cache).
    int32_t PickSpawnPoint();
    DinoEnemy* SpwamEnemy(Vec3 posStart, Vec3 posEnd, float speedRate);
    void GiveBackEnemy(DinoEnemy* enemy, bool remove);

    void EnemyAttacked(DinoEnemy* enemy);
    // The lowest rare form (2 and up) of `species` that the tuning table has and the profile has
    // not unlocked, else 0.
    int32_t NextLockedForm(int32_t species) const;
    void EnemyDestroyed(DinoEnemy* enemy);
    void PlayerAttacked();
    void PlayerEatExp(ExpItem* item);
    void ExpAdd(double expAdd);
    void LevelUp(int32_t levelUp);
    void LevelUpAds(int32_t levelUpAds);
    void AddStreakCount(int32_t add);
    void UpdateKill(int32_t enemyLevel, double kill);
    void PlayerImmortal(float seconds);

    void DropCoin(int32_t gold, Vec3 pos);
    void DropCoin(DinoEnemy* enemy);
    void CreateExpDrop(Vec3 posStart, Vec3 posDrop, double exp);
    FxDeadItem* FxDie(Vec3 pos, float scale = 1);
    void FxGold(Vec3 pos);

    void StopSpwan();
    void ResumeSpwan();
    void StartAFKCooldown();
    void ResetTimeAFK();
    void StopAFK();
    int32_t LevelChangeSkin();
    void LoadExpBonusAll();
    float GetTotalBonusExp() const;

    // ---- prompts ----
    // The prompt on screen: the oldest open one (later ones wait behind it).
    const RunPrompt* CurrentPrompt() const { return prompts_.empty() ? nullptr : &prompts_.front(); }
    // Answers the prompt on screen, then puts the next waiting one on screen; false when none is
    // open.
    bool AnswerPrompt(bool yes);
    // Run screens: the prompt on screen when it is shown in `layer` (null otherwise), and its
    // answer (the layer is hidden first). A screen's ShowLayer already finds its prompt open.
    const RunPrompt* PromptFor(const std::string& layer) const;
    bool AnswerPrompt(const std::string& layer, bool yes);
    // The prompt's screen hands the decision on to the screen it opens next, which carries it out
    // itself (the won spin's level-start offer, the ladder after the end screen): the prompt closes
    // without its answer. False when no prompt is shown in `layer`.
    bool HandOverPrompt(const std::string& layer);

    // ---- hooks: bonuses, frenzies, the boss (their controllers plug in here) ----
    void FrenzyInit();
    void FrenzyStartNext();
    void FrenzyTick(float dt);
    void BonusTick(float dt);
    void CreateBonus(BonusType kind);
    void EatBonus(const DataBonusRate& bonus);
    void CheckClickBonus(Vec2 screen);
    // The player touched a bonus pickup: taken at once (remote switch), or offered in "LBonusSelect".
    void BonusTouched(GameObject& pickup);
    void EatBonusFast(BonusItem& pickup, bool isClick);
    // A bonus the player did not take becomes a button of the run screen.
    void StoreBonus(const DataBonusRate& bonus);
    void BossTouched(GameObject& boss);
    void StartIdleMeteorRain();

    // ---- bonuses and frenzies, the boss ----
    DinoMax1* _dinoMaxFrenzyControl = nullptr;
    DinoCircleFrenzyController* _dinoCircleControl = nullptr;
    MeteoFrenzyController* _meteoControl = nullptr;
    // Schedules the next pickup and sends one onto the field (forced kind first, else at random).
    void CreateBonus();
    void EatBonus(BonusItem& item);
    void EatBonus(BonusType bonusType, float time);
    void EndBonus();
    void RemoveBonus(BonusItem& item);
    // After a kill, when the remote switch allows and its real-time countdown is out: offers the
    // first stored-bonus button (one for LEVEL_MAX when there is none) in "LBonusSelect".
    void OfferStoredBonus();
    // Starts the due frenzy and chooses the next one.
    void FrenzyStart();
    // The boss eaten: ten small coins around it.
    void DropCoin(DinoMax1* boss);
    // Frenzies started in this world, by kind.
    std::array<int32_t, 5> frenzyCounts{};

    // ---- results ----
    // Called once at the end of every run (before the end screens), with the run's result.
    std::function<void(const RunResult&)> onRunEnded;
    const std::optional<RunResult>& lastResult() const { return lastResult_; }
    int32_t idleMeteorRains() const { return idleMeteorRains_; }

    const GamePlayData& data() const { return *data_; }
    // The blind-box mini game's configuration (read-only).
    const BlindBoxConfig* _dataBlindBox = nullptr;
    NimbRemoteConfig& remote() const;
    DinoController* dinoControl() const { return _dinoControl; }
    DinoMe* dinoMe() const { return _dinoMe; }
    FlyItemController* flyItems() const { return _flyItems; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    int64_t rewardAdListener_ = 0;  // our listener on the advertising facade's rewarded-video event

  private:
    Routine InitScene();
    Routine LoadBonusGold();
    Routine WatchAFK();
    void OpenPrompt(RunPrompt prompt);
    void RareFormKilled(const DinoEnemy& enemy);
    void ShowFrontPrompt();
    void AnswerFront(bool yes);
    NimbLayer* ShowLayerIfAny(const std::string& name);
    IRunView& View();
    DatabaseController* Db() const;

    const GamePlayData* data_ = nullptr;
    bool ready_ = false;
    bool duplicate_ = false;
    std::vector<RunPrompt> prompts_;  // oldest first; a vector keeps its memory (a deque does not)
    uint64_t promptSerial_ = 0;
    IRunView nullView_;
    std::optional<RunResult> lastResult_;
    double runGoldStart_ = 0;
    double runTimeStart_ = 0;
    int32_t runStartLevel_ = 0;
    int32_t idleMeteorRains_ = 0;
    std::vector<std::string> notedLayers_;

    // ---- steady frames allocate nothing (performance) ----
    DelayedCoins coinDrops_;  // a kill's coins, landing half a second later
};

}  // namespace zavrik
