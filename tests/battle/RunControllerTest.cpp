/*
 * Plays whole battle runs frame by frame and checks spawning, eating and being hurt, experience,
 * coins, bonuses, hazards and the end of a run. RunTest owns a data folder and a BattleWorld; a
 * test starts a run at a chosen level, places enemies or pickups by hand, steps the world and
 * reads the controller's state. Decisions such as a level-up or a game over arrive as prompts that
 * must be answered before play goes on. The world, its profile and the configuration keep what a
 * run changed, so tests that loop over cases call Fresh first when they need a clean start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleFixture.h"
#include "battle/AttackArea.h"
#include "battle/DinoEnemy.h"
#include "battle/GameConfig.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "framework/NimbCameraShake.h"
#include "services/NimbObjectPoolManager.h"
#include "test_support/RecordingAnalytics.h"

namespace zavrik {
namespace {

struct RunTest : ::testing::Test {
    // Declared before the world, so that on teardown the world is destroyed first and can still
    // save into the folder.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<BattleWorld> bw;
    void SetUp() override { Fresh(); }
    // A new world in a new data folder (the old world goes first: it saves into its folder).
    void Fresh() {
        bw.reset();
        dir = std::make_unique<TempDir>();
        bw = std::make_unique<BattleWorld>(7, dir->path);
    }
    GamePlayController& gc() { return *bw->gc; }
    const GamePlayData& data() { return gc().data(); }
    // An enemy of `level` running along the row z = -3 from the right, toward the player's column.
    DinoEnemy* EnemyOnRow(int32_t level) {
        // SpwamEnemy picks the level itself. The second Init replaces it with the wanted one, in
        // form 0 and at normal speed, and ChangeScale then fits the size to the player's level.
        DinoEnemy* e = gc().SpwamEnemy({5, 0, -3}, {-6, 0, -3}, 1);
        e->Init(level, 0, {5, 0, -3}, {-6, 0, -3}, gc().level, 1);
        e->ChangeScale(gc().level, -1);
        return e;
    }
};

TEST_F(RunTest, FirstSpawnComesAfterATenthOfASecondThenOnTheLevelsSchedule) {
    bw->StartRun(1, false);
    // One frame has passed; the first enemy appears once 0.1 s are gone.
    int framesToFirst = 1;
    while (gc().enemies.empty() && framesToFirst < 30) bw->Step(), ++framesToFirst;
    EXPECT_NEAR(framesToFirst, 6, 1);  // 0.1 s of 1/60 s frames, give or take the rounding
    ASSERT_EQ(gc().enemies.size(), 1u);
    EXPECT_EQ(gc().enemies[0]->level, 1) << "a level-1 run's first enemy is level 1";

    // The gaps between spawns are the listT row of level 1 plus a random part in [dTmin, dTmax].
    const DataByPlayerLv& row = data().listT[0];
    // Guards the choice of listT[0]: the limits below mean nothing if that row doesn't cover level
    // 1.
    ASSERT_TRUE(row.IsOK(1));
    // The loop above stopped on the frame of the first spawn, so the measured time starts exactly
    // at a spawn and the first gap is a whole one.
    float last = gc().timeSpwanNext, since = 0;
    int spawns = 0;
    gc().PlayerImmortal(1e6f);  // stays alive whatever runs into it
    for (int i = 0; i < 60 * 30; ++i) {
        bw->Step();
        since += BattleWorld::kDt;
        // A rise in timeSpwanNext marks a spawn: the timer has just been set for the next gap. The
        // limits allow two frames either way because time is counted in whole frames.
        if (gc().timeSpwanNext > last) {
            EXPECT_GE(since, row.value + data().dTmin - 2 * BattleWorld::kDt);
            EXPECT_LE(since, row.value + data().dTmax + 2 * BattleWorld::kDt);
            since = 0;
            ++spawns;
        }
        last = gc().timeSpwanNext;
    }
    EXPECT_GE(spawns, 12);
}

TEST_F(RunTest, SpawnsAlternateSidesAndNeverRepeatTheCachedPoint) {
    bw->StartRun(1, true);
    int32_t n2 = int32_t(gc().layout.spawnPoints.size());
    int32_t mid = gc().spwamMiddleIndex;
    // The second half of the points mirrors the first, so an index below mid means one side of the
    // field and the rest the other.
    ASSERT_EQ(mid, n2 / 2);
    int first = 0, total = 2000;
    float maxDrift = 0;
    for (int i = 0; i < total; ++i) {
        // Read before the pick, which may reorder the cache.
        int32_t front = gc().goSpwamCache.front();
        int32_t p = gc().PickSpawnPoint();
        EXPECT_NE(p, front) << "the point at the front of the cache is swapped for another";
        first += p < mid;
        maxDrift = std::max(maxDrift, std::fabs(gc().spwamAPercent - 50));
        // The cache stays a permutation of every point.
        std::vector<int32_t> sorted = gc().goSpwamCache;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the cache must read 0, 1, 2 and so on. A lost or doubled index would keep one
        // point from ever being used or favour another.
        for (int32_t k = 0; k < n2; ++k) ASSERT_EQ(sorted[size_t(k)], k);
    }
    EXPECT_NEAR(double(first) / total, 0.5, 0.05);
    EXPECT_LE(maxDrift, 60) << "each use of a side makes the other likelier, so the balance stays near 50";
}

TEST_F(RunTest, ThePlayerEatsItsLevelAndBelowAndIsHurtByStrongerOnesByTheDifference) {
    struct Case {
        int32_t player, enemy;
        bool heartByLevel;
        int32_t hpAfter;  // 3: eaten
        bool killed;
    } cases[] = {
        {5, 5, true, 3, true},  {5, 3, true, 3, true},   {5, 6, true, 2, false},
        {5, 8, true, 0, false}, {5, 8, false, 2, false}, {1, 1, true, 3, true},
    };
    // Hearts start at 3. With heartByLevel a stronger enemy takes the difference in levels: 6
    // against 5 leaves 2, and 8 against 5 leaves 0. Without it the same level-8 enemy takes a
    // single heart.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player " << c.player << " enemy " << c.enemy);
        // The profile, kill count and configuration of the case before must not leak into this
        // one.
        Fresh();
        bw->world.Get<NimbRemoteConfig>().heartByLevel = c.heartByLevel;
        bw->StartRun(c.player, true);
        double expBefore = gc().exp;
        DinoEnemy* e = EnemyOnRow(c.enemy);
        // The kill is paid at streak 0: the streak it starts counts from the next kill on.
        double point = data().GetEnemyPoint(c.enemy, 0);
        bw->DragPlayerTo({0, 0, -3});
        // Five seconds at most, ending as soon as the enemy is eaten or the first heart is lost,
        // so a second hit can't blur the result.
        for (int i = 0; i < 60 * 5 && e->isLive && gc().dinoMe()->hp == 3; ++i) bw->Step();
        EXPECT_EQ(gc().dinoMe()->hp, c.hpAfter);
        EXPECT_EQ(gc().totalKill, c.killed ? 1 : 0);
        if (c.killed) {
            EXPECT_DOUBLE_EQ(gc().exp - expBefore, double(gc().expBonus + gc().expBonusAll) * point);
            EXPECT_EQ(gc().streakCount, 1);
            ASSERT_EQ(gc().kills.size(), 1u);
            EXPECT_EQ(gc().kills[0].first, c.enemy);
        }
        EXPECT_EQ(gc()._cameraShake->isRunning, c.hpAfter < 3) << "a hit shakes the camera";
        if (c.hpAfter == 0) {
            ASSERT_TRUE(gc().CurrentPrompt());
            EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::GameOver);
            EXPECT_FALSE(gc().isPlaying);
            // Level 8 is the one enemy in the table that kills.
            EXPECT_EQ(gc().dinoMe()->lastHitBy, "enemy Lv.8");
        }
    }
}

TEST_F(RunTest, ExperienceAcrossSeveralLevelsOffersOneBreakthroughForTheFinalLevel) {
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jump taken" : "jump declined");
        // The answer changes level and experience for good, so each answer gets its own run.
        Fresh();
        bw->StartRun(3, true);
        ASSERT_DOUBLE_EQ(gc().expMax, data().GetEnemyPoint(3, 0) * data().GetKillRequire(3));
        double need3 = gc().expMax;
        double need4 = data().GetEnemyPoint(4, 0) * data().GetKillRequire(4);
        double need5 = data().GetEnemyPoint(5, 0) * data().GetKillRequire(5);
        // ExpAdd multiplies by both bonuses, so dividing by them first makes the gain exactly
        // need3 + need4 + 7: enough for levels 3 and 4, with 7 left over at level 5.
        double raw = (need3 + need4 + 7) / double(gc().expBonus + gc().expBonusAll);
        gc().ExpAdd(raw);
        ASSERT_TRUE(gc().CurrentPrompt());
        const RunPrompt& p = *gc().CurrentPrompt();
        EXPECT_EQ(p.kind, PromptKind::Breakthrough);
        EXPECT_EQ(p.level, 5);
        // Two levels were gained, but there is one prompt, for the level finally reached. Taking
        // the jump leads three levels further, to 8.
        EXPECT_EQ(p.levelMax, 8);
        EXPECT_EQ(bw->world.time().timeScale, 0) << "the offer pauses the run";
        EXPECT_EQ(gc().level, 3) << "the level changes only with the answer";
        // The experience and its new target are already moved on to level 5 while the level itself
        // still waits for the answer.
        EXPECT_NEAR(gc().exp, 7, 1e-6);
        EXPECT_DOUBLE_EQ(gc().expMax, need5);
        gc().AnswerPrompt(jump);
        EXPECT_EQ(bw->world.time().timeScale, 1);
        EXPECT_EQ(gc().level, jump ? 8 : 5);
        EXPECT_EQ(gc().dinoMe()->level, gc().level);
        // Division and multiplication both round, hence the small tolerance. A jump gives up the
        // remainder and starts level 8 at 0.
        EXPECT_NEAR(gc().exp, jump ? 0 : 7, 1e-6) << "declining keeps the remainder";
        if (jump) {
            EXPECT_DOUBLE_EQ(gc().expMax, data().GetEnemyPoint(8, 0) * data().GetKillRequire(8));
        }
        // Levelling up drops a coin of 10 near the dinosaur and shrinks the ground.
        EXPECT_EQ(gc()._goldPool->InUseCount(), 1u);
        // Gives the ground time to reach its final size: 0.8 at level 5 (1 - 0.05 x 4) and 0.65 at
        // level 8. The lower limit of 0.1 doesn't come into play at these levels.
        bw->Step(40);
        float s = std::max(0.1f, 1 - 0.05f * float(gc().level - 1));
        EXPECT_NEAR(gc().goGround->transform().localScale().x, s, 1e-4);
    }
}

TEST_F(RunTest, ACoinTouchedByThePlayerCreditsItsGoldAndOneLeftAloneVanishes) {
    bw->StartRun(1, true);
    std::vector<double> heard;
    bw->world.events().AddListener(DatabaseController::kGoldChangedEvent, [&](const BusEvent& e) {
        // The event carries the new total as a double. any_cast throws if the sender ever stores
        // another type, an int32_t for instance.
        heard.push_back(std::any_cast<double>(e.data));
    });
    double before = bw->db->_user.gold;
    gc().DropCoin(7, {2, 0, 0});
    gc().DropCoin(4, {-3, 0, 3});  // never touched
    ASSERT_EQ(gc()._goldPool->InUseCount(), 2u);
    bw->DragPlayerTo({2, 0, 0});
    // The gold is credited on touch, while the icon is still in flight, so the animation has no
    // say in the amount.
    EXPECT_DOUBLE_EQ(bw->db->_user.gold, before + 7);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_DOUBLE_EQ(heard[0], before + 7);
    EXPECT_EQ(gc()._goldPool->InUseCount(), 1u) << "the touched coin is back in its pool";
    EXPECT_EQ(gc().flyItems()->FlyingCount(), 1u) << "one coin icon flies to the gold counter";
    bw->Step(90);
    EXPECT_EQ(gc().flyItems()->FlyingCount(), 0u);
    // The untouched coin goes after its time on the ground, giving nothing.
    bw->Lift();
    // The five extra frames are a margin for rounding; the coin has also lain there during all the
    // steps before.
    bw->Step(int(gc().scene.gold.timeHide * 60) + 5);
    EXPECT_EQ(gc()._goldPool->InUseCount(), 0u);
    EXPECT_DOUBLE_EQ(bw->db->_user.gold, before + 7);
}

TEST_F(RunTest, AKillDropsItsCoinHalfASecondLaterAndEveryLevelBonusKillsStartAGoldRain) {
    // Below level 4, where the frenzy countdown is not armed yet (an armed one holds the rain back).
    bw->StartRun(3, false);
    ASSERT_FALSE(gc().isBoss);
    gc().PlayerImmortal(1e6f);
    // One short of the threshold, so the single kill below sets the rain off.
    gc().countBonus = data().levelBonus - 1;
    DinoEnemy* e = EnemyOnRow(2);
    bw->DragPlayerTo({0, 0, -3});
    for (int i = 0; i < 60 * 5 && e->isLive; ++i) bw->Step();
    ASSERT_EQ(gc().totalKill, 1);
    EXPECT_TRUE(gc().stopSpwam) << "the gold rain stops the regular spawn";
    bw->Lift();
    bw->DragPlayerTo({-4, 0, 6}, 5);  // out of the way of the rain
    // Together with the five frames of the drag this is 0.75 s, past the half second the coin
    // waits.
    bw->Step(40);
    EXPECT_GE(gc()._goldPool->InUseCount(), 1u) << "the kill's coin";
    // Taken before the rain's coins are due to show, so the growth three seconds later comes from
    // the rain and not from the kill.
    size_t coinsAfterKill = gc()._goldPool->InUseCount();
    bw->Step(60 * 3);
    EXPECT_GT(gc()._goldPool->InUseCount(), coinsAfterKill) << "the rain drops coins in the safe area";
    bw->Step(60 * 8);
    EXPECT_FALSE(gc().stopSpwam);
    EXPECT_EQ(gc().countBonus, 0);
}

TEST_F(RunTest, KillsDuringAGoldRainStartNoSecondOneAndTheNextCountStartsANewOne) {
    bw->StartRun(3, true);
    ASSERT_FALSE(gc().isBoss);
    gc().countBonus = data().levelBonus - 1;
    // Reports the kill directly, without an enemy, so the moment of each kill is exact.
    gc().UpdateKill(2, 1);
    // A nonzero value stands for a running rain. Comparing it later reveals a restart, which
    // checking for nonzero alone would miss.
    const uint64_t rain = gc().bonusRoutine;
    ASSERT_NE(rain, 0u);
    // Kills a second apart while it rains: the same rain goes on, no other starts.
    for (int k = 0; k < 3; ++k) {
        bw->Step(60);
        gc().UpdateKill(2, 1);
        EXPECT_EQ(gc().bonusRoutine, rain);
        EXPECT_TRUE(gc().stopSpwam);
    }
    const float rainSeconds = 3 + 0.5f * float(data().maxBonusCount) + 2.25f;
    // Three seconds have already passed in the loop and are taken off; ten frames are added as a
    // margin.
    bw->Step(int(rainSeconds * 60) - 3 * 60 + 10);
    EXPECT_EQ(gc().bonusRoutine, 0u);
    EXPECT_FALSE(gc().stopSpwam);
    // The three kills made during the rain leave nothing in the count for the next one.
    EXPECT_EQ(gc().countBonus, 0);
    // Nothing left running stops the spawn again.
    bw->Step(60 * 4);
    EXPECT_FALSE(gc().stopSpwam);
    gc().countBonus = data().levelBonus - 1;
    gc().UpdateKill(2, 1);
    EXPECT_NE(gc().bonusRoutine, 0u);
    EXPECT_TRUE(gc().stopSpwam);
}

TEST_F(RunTest, DraggingPastTheEdgeKeepsTheDinoOnItAndMovingBackMovesItAtOnce) {
    bw->StartRun(1, true);
    float edge = gc().layout.xSafeBorder.y;
    // The finger ends 3 units past the edge while the dinosaur stops on it.
    bw->DragPlayerTo({edge + 3, 0, 0});
    EXPECT_FLOAT_EQ(bw->PlayerPos().x, edge);
    EXPECT_FALSE(gc().dinoMe()->isLeft);
    bw->DragPlayerTo({edge + 2.5f, 0, 0}, 1);
    // Moving the finger back by 0.5 moves the dinosaur by 0.5 from where it stands. The overshoot
    // of 3 units is not kept, otherwise the player would have to bring the finger back first.
    EXPECT_NEAR(bw->PlayerPos().x, edge - 0.5f, 1e-3);
    EXPECT_TRUE(gc().dinoMe()->isLeft);
    bw->DragPlayerTo({edge + 2.5f, 0, 2}, 1);  // straight up keeps the facing
    EXPECT_TRUE(gc().dinoMe()->isLeft);
}

TEST_F(RunTest, ARunWithoutKillsWritesNothingAndGoesBackToTheSpin) {
    bw->StartRun(1, true);
    // Takes all three hearts in one blow, which ends the run without any enemy.
    gc().dinoMe()->Attacked(3);
    ASSERT_TRUE(gc().CurrentPrompt());
    ASSERT_EQ(gc().CurrentPrompt()->kind, PromptKind::GameOver);
    // Turning down the game-over offer ends the run, and the next prompt takes its place at once.
    gc().AnswerPrompt(false);
    ASSERT_TRUE(gc().lastResult());
    EXPECT_EQ(gc().lastResult()->kills, 0);
    EXPECT_EQ(bw->db->_user.totalKill, 0);
    ASSERT_TRUE(gc().CurrentPrompt());
    EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::LuckySpin);
    EXPECT_FALSE(gc().dinoMe()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace zavrik

namespace zavrik {
namespace {

TEST_F(RunTest, AHazardDestroysAnEnemyWhichLeavesExperienceThePlayerCanEat) {
    bw->StartRun(4, true);
    // Were it weak enough, contact with the player could turn the hazard's kill into the player's
    // own.
    DinoEnemy* e = EnemyOnRow(9);  // far too strong to eat
    GameObject* hazard = bw->world.CreateObject("Impact");
    // On the enemy's row, between its start at x = 5 and its goal at x = -6, so the enemy has to
    // run through it.
    hazard->transform().SetPosition({1, 0, -3});
    hazard->AddComponent<Collider>()->radius = 0.6f;
    hazard->AddComponent<AttackArea>();
    for (int i = 0; i < 60 * 4 && e->isLive; ++i) bw->Step();
    ASSERT_FALSE(e->isLive);
    EXPECT_EQ(gc().totalKill, 0) << "a hazard's kill is no kill of the player";
    EXPECT_EQ(gc().streakCount, 0);
    ASSERT_EQ(gc().expPool->InUseCount(), 1u) << "an experience pickup drops inside the safe area";
    Vec3 drop{};
    // Pool items stay in the list when free, so isUsing picks out the single pickup in play.
    for (NimbObjectPoolItem* i : gc().expPool->pool)
        if (i->isUsing) drop = i->gameObject()->transform().position();
    bw->Step(40);  // its flight ends on the ground
    for (NimbObjectPoolItem* i : gc().expPool->pool)
        if (i->isUsing) drop = i->gameObject()->transform().position();
    EXPECT_NEAR(drop.y, 0, 1e-4);
    double before = gc().exp;
    // Removed first, so the drag to the pickup can't lead the player through it.
    GameObject::Destroy(hazard);
    bw->DragPlayerTo(drop);
    EXPECT_EQ(gc().expPool->InUseCount(), 0u);
    EXPECT_DOUBLE_EQ(gc().exp - before,
                     double(gc().expBonus + gc().expBonusAll) * data().GetEnemyPoint(9, 0));
    // The player walking into a hazard dies at once, unless invulnerable.
    hazard = bw->world.CreateObject("Impact");
    hazard->transform().SetPosition({-3, 0, 3});
    hazard->AddComponent<Collider>()->radius = 0.6f;
    hazard->AddComponent<AttackArea>();
    // Five seconds of invulnerability cover the first visit.
    gc().PlayerImmortal(5);
    bw->DragPlayerTo({-3, 0, 3});
    EXPECT_EQ(gc().dinoMe()->hp, 3);
    // The player waits away from the hazard for six seconds, one longer than the protection, so
    // the next contact is a new one without it.
    bw->DragPlayerTo({3, 0, 3});
    bw->Step(60 * 6);
    bw->DragPlayerTo({-3, 0, 3});
    EXPECT_EQ(gc().dinoMe()->hp, 0);
    EXPECT_EQ(gc().dinoMe()->lastHitBy, "meteor");
}

}  // namespace
}  // namespace zavrik

namespace zavrik {
namespace {

// What the run shows on its screen.
struct RecordingView : IRunView {
    std::vector<int32_t> streaksShown;
    std::vector<BonusType> stored;
    int cleared = 0;
    void StreakShow(int32_t n) override { streaksShown.push_back(n); }
    void StreakClear() override { ++cleared; }
    void AddBonusAd(const DataBonusRate& b) override { stored.push_back(b.bonusType); }
};

TEST_F(RunTest, TheStreakPanelShowsFromTheThirdKillAndClearsWhenTheWindowRunsOut) {
    bw->StartRun(6, true);
    RecordingView view;
    gc().uiGamePlay = &view;
    for (int k = 1; k <= 3; ++k) {
        DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
        // Placed half a unit from the player and well below its level, so it is eaten within the
        // two frames that follow.
        e->Init(2, 0, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, 1);
        bw->Step(2);
        ASSERT_FALSE(e->isLive);
        EXPECT_EQ(gc().streakCount, k);
        // Each kill sets the window anew to the length for its place in the streak.
        EXPECT_FLOAT_EQ(gc().streakTime, data().GetStreakTime(k));
        EXPECT_EQ(view.streaksShown.size(), k < 3 ? 0u : 1u);
    }
    // Two frames beyond the third kill's window: the count falls to 0 while the run's best, 3, is
    // kept.
    bw->Step(int(data().GetStreakTime(3) * 60) + 2);
    EXPECT_EQ(gc().streakCount, 0);
    EXPECT_EQ(gc().streakCountMax, 3);
    EXPECT_EQ(view.cleared, 1);
}

TEST_F(RunTest, ABonusTouchedIsOfferedAndOneDeclinedOrLetPassBecomesAButton) {
    bw->StartRun(2, true);
    RecordingView view;
    gc().uiGamePlay = &view;
    ASSERT_FALSE(gc().bonusItems.empty());
    BonusItem* item = gc().bonusItems[0];
    // The table's own row. The prompt is compared with this pointer, so it must hand on the same
    // row and not a copy.
    const DataBonusRate* rate = data().GetBonusType(item->bonusType);
    // Drifting toward the player: the touch opens the choice and pauses the run.
    item->Init(rate, {2, 0, 0}, {-4, 0, 0}, false);
    for (int i = 0; i < 60 * 10 && !gc().CurrentPrompt(); ++i) bw->Step();
    ASSERT_TRUE(gc().CurrentPrompt());
    EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::BonusSelect);
    EXPECT_EQ(gc().CurrentPrompt()->bonus, rate);
    EXPECT_EQ(bw->world.time().timeScale, 0);
    // Declining does not lose the bonus: it goes to the view to be stored as a button.
    gc().AnswerPrompt(false);
    EXPECT_EQ(bw->world.time().timeScale, 1);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    ASSERT_EQ(view.stored.size(), 1u);
    EXPECT_EQ(view.stored[0], item->bonusType);
    // One that crosses the field untouched is kept as a button too.
    item->Init(rate, {3, 0, 5}, {2, 0, 5}, false);
    // The path is one unit long, so it takes 1 / BONUS_MOVE_SPEED seconds. At z = 5 it stays clear
    // of the player.
    bw->Step(int(1 / GameConfig::BONUS_MOVE_SPEED * 60) + 5);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(view.stored.size(), 2u);
}

}  // namespace
}  // namespace zavrik

namespace zavrik {
namespace {

TEST_F(RunTest, APlayerWhoTouchesNoEnemyForTheIdleTimeGetsAMeteorRain) {
    bw->StartRun(3, true);
    float idle = bw->world.Get<NimbRemoteConfig>().waitAFKTime;
    // Stops two seconds short of the idle time.
    bw->Step(int((idle - 2) * 60));
    EXPECT_EQ(gc().idleMeteorRains(), 0);
    // Touching an enemy (here: eating it) starts the count again.
    DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
    e->Init(1, 0, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, 1);
    bw->Step(2);
    ASSERT_FALSE(e->isLive);
    // Without the restart, the two waits together would exceed any idle time above four seconds,
    // and the rain would already have come.
    bw->Step(int((idle - 2) * 60));
    EXPECT_EQ(gc().idleMeteorRains(), 0);
    // Now idle + 1 seconds have passed since the touch.
    bw->Step(3 * 60);
    EXPECT_EQ(gc().idleMeteorRains(), 1);
    // Paused, the watch waits too.
    gc().PauseGame();
    // A second longer than the idle time, so a watch that ran on through the pause would start a
    // second rain.
    bw->Step(int(idle * 60) + 60);
    EXPECT_EQ(gc().idleMeteorRains(), 1);
    gc().UnPauseGame();
}

}  // namespace
}  // namespace zavrik

namespace zavrik {
namespace {

TEST_F(RunTest, TheEndOfARunWritesItsKillsAndStageThenAsksForARatingOnItsSchedule) {
    struct Case {
        int kills;
        bool rating;
    } cases[] = {{10, false}, {11, true}};
    // The two cases sit on either side of the point where a rating is asked for: 10 kills are too
    // few, 11 are enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        Fresh();
        RecordingAnalytics analytics(bw->world);
        bw->StartRun(12, true);
        ASSERT_EQ(bw->db->_user.countShowRate, 0);
        // Kills by touch, at two enemy levels.
        for (int k = 0; k < c.kills; ++k) {
            // Even k gives level 11 and odd k level 10, so 11 kills split into 6 and 5.
            int32_t lv = k % 2 ? 10 : 11;
            DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
            e->Init(lv, 0, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, 1);
            bw->Step(2);
            while (gc().CurrentPrompt()) gc().AnswerPrompt(false);  // a level-up offer now and then
            ASSERT_FALSE(e->isLive);
        }
        // Read before the end, because kills may have raised it above 12 on the way.
        int32_t levelAtEnd = gc().level;
        gc().dinoMe()->Attacked(3);
        ASSERT_EQ(gc().CurrentPrompt()->kind, PromptKind::GameOver);
        EXPECT_EQ(gc().CurrentPrompt()->totalKill, c.kills);
        gc().AnswerPrompt(false);

        EXPECT_EQ(bw->db->_user.totalKill, c.kills);
        // The stage is the profile's at the start, then the level's after each level-up.
        EXPECT_EQ(gc().stage, levelAtEnd > 12 ? levelAtEnd / data().levelBoss : 0);
        EXPECT_EQ(bw->db->_user.stage, gc().stage);
        double lv10 = 0, lv11 = 0;
        // Kills recorded at any level other than 10 land in lv11, so an entry under a wrong level
        // would upset the sums.
        for (const UserKill& k : *bw->db->_user.kills) (k.level == 10 ? lv10 : lv11) += k.kill;
        EXPECT_EQ(lv10, c.kills / 2);
        EXPECT_EQ(lv11, c.kills - c.kills / 2);
        auto names = analytics.Names();
        EXPECT_NE(std::find(names.begin(), names.end(), "end_game"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "kill_1"), names.end()) << "the first kill milestone";
        EXPECT_FALSE(gc().dinoMe()->gameObject()->activeSelf());
        EXPECT_TRUE(gc().enemies.empty());

        ASSERT_TRUE(gc().CurrentPrompt());
        if (c.rating) {
            EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::PopupRate);
            gc().AnswerPrompt(true);
            // The count goes up once the rating is answered, and the closing GoodJob prompt
            // follows whether or not a rating came first.
            EXPECT_EQ(bw->db->_user.countShowRate, 1);
        }
        ASSERT_TRUE(gc().CurrentPrompt());
        EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::GoodJob);
        EXPECT_EQ(gc().CurrentPrompt()->level, levelAtEnd);
    }
}

}  // namespace
}  // namespace zavrik

namespace zavrik {
namespace {

TEST_F(RunTest, EnemiesAreSizedByTheirLeadAndSpecialOnesComeOnceThePlayerHasKilledEnough) {
    bw->StartRun(8, true);
    struct Case {
        int32_t enemy;
        // Against a level-8 player: level 9 leads by one and gets 1.15; level 13 leads by five and
        // gets 1 + 5 x 0.15 = 1.75, and a longer lead adds nothing. Levels 3 and 1 share the
        // smallest size, 0.4.
        float scale;
    } cases[] = {{13, 1.75f}, {18, 1.75f}, {9, 1.15f}, {8, 1.0f}, {3, 0.4f}, {1, 0.4f}};
    for (const Case& c : cases) {
        DinoEnemy* e = gc().SpwamEnemy({5, 0, 6}, {-6, 0, 6}, 1);
        e->Init(c.enemy, 0, {5, 0, 6}, {-6, 0, 6}, gc().level, 1);
        e->ChangeScale(gc().level, -1);
        EXPECT_FLOAT_EQ(e->gameObject()->transform().localScale().x, c.scale) << c.enemy;
        // The second colour marks an enemy the player can't eat yet; one of equal level still has
        // the first.
        EXPECT_EQ(e->labelColor, e->colors[c.enemy > 8 ? 1 : 0]) << c.enemy;
        e->EndGame(true);
    }
    // Before the unlock every regular enemy runs at the normal pace; after it about one in ten is a
    // special one at twice the pace.
    auto specials = [&] {
        int n = 0;
        for (int i = 0; i < 400; ++i) {
            DinoEnemy* e = gc().SpwamEnemy({5, 0, 6}, {-6, 0, 6}, 1);
            n += e->speedRate == GameConfig::SPECIAL_GRULK_SPEED;
            // Ends the enemy at once, so 400 spawns don't pile up on the field.
            e->EndGame(true);
        }
        return n;
    };
    EXPECT_EQ(specials(), 0);
    // Reaching the threshold exactly is enough to unlock them.
    bw->db->_user.totalKill = bw->world.Get<NimbRemoteConfig>().specialUnlock;
    int n = specials();
    // About 40 of 400 are expected with a spread of about 6, so these limits leave room for chance
    // while still ruling out a rate half or twice as high.
    EXPECT_GT(n, 20);
    EXPECT_LT(n, 65);
}

}  // namespace
}  // namespace zavrik
