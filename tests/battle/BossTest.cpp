/*
 * Plays the boss through its cycle of walking in, aiming, charging and being stunned, and checks
 * how it ends and what it leaves on the field. Most tests start it with StartBoss, which takes the
 * player out of play and gives the boss a decoy to aim at; the touch test starts it directly
 * because it needs a live player. Progress is driven by Until, which steps the world to a given
 * state, while the corner and drip tests force the state by hand to reach one situation without
 * playing up to it.
 */
#include <gtest/gtest.h>

#include "FrenzyFixture.h"
#include "battle/DinoMax1.h"
#include "battle/Pickups.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

struct BossTest : FrenzyTestBase {
    DinoMax1& boss() { return *gc()._dinoMaxFrenzyControl; }
    // Belongs to the world that StartBoss created it in, so it must be set anew by StartBoss after
    // each Fresh.
    DinoMe* decoy = nullptr;
    // The boss aims at a decoy the test moves, so the player is never in its way.
    void StartBoss() {
        gc().isBoss = true;
        gc().stopSpwam = true;
        boss().StartGame(gc().layout.special5Pos, gc().layout.xBorder);
        GameObject* g = bw->world.CreateObject("Decoy");
        decoy = g->AddComponent<DinoMe>();
        // Done after StartGame, so the boss already runs when its target is exchanged.
        boss().dinoMe = decoy;
        gc().dinoMe()->isLive = false;  // the player stands aside
    }
    void PlaceDecoy(Vec3 p) { decoy->gameObject()->transform().SetPosition(p); }
    // Steps until the boss is in `state` (or dead); false when it never gets there.
    bool Until(DinoMaxState state, int maxFrames = 60 * 20) {
        for (int i = 0; i < maxFrames; ++i) {
            // Tested before the step, so a state already reached costs no frame. A dead boss gives
            // false just as running out of frames does; callers that care look at isLive.
            if (!boss().isLive || boss().curState == state) return boss().isLive;
            bw->Step();
        }
        return false;
    }
    Vec3 BossPos() { return boss().gameObject()->transform().position(); }
    // The player waits in a corner of the field while the boss walks in.
    void PlayerToCorner() {
        const SceneLayout& l = gc().layout;
        // Stands 0.3 inside the lower edge of the safe area on both axes.
        gc().dinoMe()->gameObject()->transform().SetPosition(
            {l.xSafeBorder.x + 0.3f, 0, l.ySafeBorder.x + 0.3f});
    }
};

TEST_F(BossTest, TheBossWalksInAimsChargesIsStunnedAndCollapsesOnItsLastStun) {
    struct Case {
        int32_t stage;
        // Stage 0 keeps the base of 3 stuns, stage 2 raises the limit to 5.
        int32_t stuns;
    } cases[] = {{0, 3}, {2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Fresh();
        bw->db->_user.stage = c.stage;
        Start(4);
        gc().isBoss = false;
        StartBoss();
        DinoMax1& b = boss();
        ASSERT_EQ(b.numberStunMax, 3);
        EXPECT_EQ(b.curNumberStunMax, c.stuns);
        EXPECT_EQ(b.curState, DinoMaxState::APPEAR);
        EXPECT_TRUE(b.goFxWarning->activeSelf());
        EXPECT_EQ(b.label, "LV. MAX");
        // It enters from outside the field on the side of its point.
        Vec2 xb = gc().layout.xBorder;
        EXPECT_TRUE(BossPos().x < xb.x || BossPos().x > xb.y);
        EXPECT_EQ(BossPos().x < 0, b.posTarget.x <= 0);
        // No experience while it walks in.
        ASSERT_TRUE(Until(DinoMaxState::PREATK));
        EXPECT_EQ(gc().expPool->InUseCount(), 0u);
        // Arrival counts within 0.1 of the point, and one frame of walking is allowed on top: a
        // speed of 6 would give 0.1 + 6 / 60 = 0.2.
        EXPECT_LE(Vec3::Distance(BossPos(), b.posTarget), 0.1f + b.speedMoveAppear / 60);
        // One frame has already been taken off the full period, so the count began in the arrival
        // frame and not during the walk.
        EXPECT_NEAR(b.timeExp, b.timePerExp - BattleWorld::kDt, 1e-4f) << "the drip starts on arrival";

        int stuns = 0;
        // Each pass is one aim, charge and stun. The last pass ends in death instead of the STUN
        // state.
        while (b.isLive) {
            ASSERT_EQ(b.curState, DinoMaxState::PREATK);
            // The aim follows the decoy until the last part of the pause, then it is locked.
            Vec3 aim{b.xBorder.x + 1, 0, b.yBorder.x + 1};
            // Odd passes aim at the right side and even ones at the left, so the charges cross the
            // field in both directions.
            if (stuns % 2) aim.x = b.xBorder.y - 1;
            PlaceDecoy(aim);
            while (b.curState == DinoMaxState::PREATK && b.timeWait > b.timePre2Atk) bw->Step();
            // The wait has just dropped to timePre2Atk here, so the direction is final. From the
            // origin, an aim of (-3, 0, -4) would lock as (-0.6, 0, -0.8).
            Vec3 at = BossPos();
            Vec3 locked = (aim - at).Normalized();
            EXPECT_NEAR(b.direction.x, locked.x, 1e-4f);
            EXPECT_NEAR(b.direction.z, locked.z, 1e-4f);
            EXPECT_TRUE(b.goFxLineTarget->activeSelf());
            PlaceDecoy({0, 0, 0});  // stepping away now dodges the charge
            bw->Step();
            // The decoy is in the centre by now; an unchanged direction proves that the charge no
            // longer follows it.
            EXPECT_NEAR(b.direction.x, locked.x, 1e-4f);
            ASSERT_TRUE(Until(DinoMaxState::ATK));
            bool alive = Until(DinoMaxState::STUN);
            // Counted before the break, because the fatal stun is part of the limit: with a limit
            // of 3 the boss recovers twice and the third ends it.
            ++stuns;
            if (!alive) break;
            EXPECT_EQ(b.stunCount, stuns);
            EXPECT_TRUE(b.goFxStun->activeSelf());
            EXPECT_FALSE(b.goFxLineTarget->activeSelf());
            Vec3 p = BossPos();
            EXPECT_TRUE(p.x > b.xBorder.x && p.x < b.xBorder.y && p.z > b.yBorder.x && p.z < b.yBorder.y)
                << "pulled back inside";
            float stunned = 0;
            while (b.curState == DinoMaxState::STUN) bw->Step(), stunned += BattleWorld::kDt;
            // The tolerance equals three frames, as the time is summed in whole steps.
            EXPECT_NEAR(stunned, b.timeStun, 0.05f);
            EXPECT_FALSE(b.goFxStun->activeSelf());
        }
        EXPECT_EQ(stuns, c.stuns);
        EXPECT_FALSE(b.gameObject()->activeSelf());
        EXPECT_FALSE(b.goFxWarning->activeSelf());
        // Its end: experience inside the field, spawning back, the countdown armed again.
        EXPECT_GE(gc().expPool->InUseCount(), 1u);
        EXPECT_FALSE(gc().stopSpwam);
        EXPECT_TRUE(gc().isBoss);
        // The countdown may have run for one frame since it was armed, and 0.02 is just over 1/60.
        EXPECT_NEAR(gc().timeFreenzy, data().tFrenzy, 0.02f);
    }
}

TEST_F(BossTest, AChargeOutThroughACornerIsPulledBackOnBothAxes) {
    Start(4);
    StartBoss();
    DinoMax1& b = boss();
    b.curState = DinoMaxState::ATK;
    b.speed = -1;
    // Beyond the right edge by 0.3 and below the lower one by 0.2. With edges at 5 and -8 it
    // starts at (5.3, -8.2) and must end at (4.95, -7.95), which is 0.05 inside on each axis.
    b.gameObject()->transform().SetPosition({b.xBorder.y + 0.3f, 0, b.yBorder.x - 0.2f});
    bw->Step();
    EXPECT_EQ(b.curState, DinoMaxState::STUN);
    EXPECT_NEAR(BossPos().x, b.xBorder.y - 0.05f, 1e-4f);
    EXPECT_NEAR(BossPos().z, b.yBorder.x + 0.05f, 1e-4f);
}

TEST_F(BossTest, ADripDuringAChargeFallsUnderTheBossAndIsLostOutsideTheSafeArea) {
    Start(4);
    StartBoss();
    DinoMax1& b = boss();
    b.curState = DinoMaxState::ATK;
    const SceneLayout& l = gc().layout;
    // Half a unit past the right edge of the safe area, where the experience is dropped without
    // taking an item from the pool.
    b.gameObject()->transform().SetPosition({l.xSafeBorder.y + 0.5f, 0, 0});
    b.CreateExp(1);
    EXPECT_EQ(gc().expPool->InUseCount(), 0u);
    b.gameObject()->transform().SetPosition({1, 0, 0});
    b.CreateExp(1);
    ASSERT_EQ(gc().expPool->InUseCount(), 1u);
    // Gives the item 40 frames, about 0.67 s, to come to rest before its position is compared.
    bw->Step(40);
    for (NimbObjectPoolItem* i : gc().expPool->pool)
        if (i->isUsing) {
            EXPECT_LT(Vec3::Distance(i->gameObject()->transform().position(), {1, 0, 0}), 1e-3f);
        }
}

TEST_F(BossTest, TouchingTheBossKillsEvenAnInvulnerablePlayerWhoInLevelMaxModeEatsItInstead) {
    Start(4);
    PlayerToCorner();
    gc().isBoss = true;
    boss().StartGame(gc().layout.special5Pos, gc().layout.xBorder);
    ASSERT_TRUE(Until(DinoMaxState::PREATK));
    // The protection is made far longer than the test, so it cannot have run out when the touch
    // kills.
    gc().PlayerImmortal(100);
    gc().dinoMe()->gameObject()->transform().SetPosition(BossPos());
    bw->Step(2);
    EXPECT_EQ(gc().dinoMe()->hp, 0);
    EXPECT_EQ(gc().dinoMe()->lastHitBy, "boss");
    EXPECT_TRUE(boss().isLive);

    Fresh();
    Start(4);
    PlayerToCorner();
    gc().isBoss = true;
    boss().StartGame(gc().layout.special5Pos, gc().layout.xBorder);
    ASSERT_TRUE(Until(DinoMaxState::PREATK));
    gc().dinoMe()->SetLevelMax();
    // Taken before the touch, so coins already lying on the field are not counted as the boss's.
    size_t coins = gc()._goldPool->InUseCount();
    gc().dinoMe()->gameObject()->transform().SetPosition(BossPos());
    bw->Step(2);
    EXPECT_EQ(gc().dinoMe()->hp, 3);
    EXPECT_FALSE(boss().isLive);
    gc().dinoMe()->isLive = false;  // it picks nothing up while the coins are counted
    EXPECT_TRUE(gc().isBoss) << "the countdown is armed again";
    bw->Step(40);
    EXPECT_GE(gc()._goldPool->InUseCount(), coins + 10) << "ten coins half a second later";
}

TEST_F(BossTest, ItWearsALadderNameOnlyForAPlayerPastTheBattleUnlock) {
    Start(4);
    // Starts and ends the boss n times, since the label is chosen afresh at each start.
    auto labels = [&](int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            boss().StartGame(gc().layout.special5Pos, gc().layout.xBorder);
            out.push_back(boss().label);
            boss().EndGame(false);
        }
        return out;
    };
    for (const std::string& l : labels(10)) EXPECT_EQ(l, "LV. MAX");
    // Reaching the unlock count exactly is enough.
    bw->db->_user.totalKill = remote().playerBattleUnlock;
    int named = 0;
    for (const std::string& l : labels(20))
        if (l != "LV. MAX") {
            ++named;
            EXPECT_NE(l.find(" ("), std::string::npos) << l;
            EXPECT_EQ(l.back(), ')') << l;
        }
    // The name is left to chance, so both kinds of label must occur in the 20 starts: at least 9
    // names, but not 20.
    EXPECT_GT(named, 8);
    EXPECT_LT(named, 20);
}

}  // namespace
}  // namespace zavrik
