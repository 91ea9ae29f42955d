/*
 * Plays the frenzies of a run on a built scene: how the next one is chosen, how the countdown
 * announces and starts it, what the meteor rain and the dino circle do, and how the countdown is
 * armed again. Here isBoss means that the countdown is armed, timeFreenzy is the time it has left
 * and stopSpwam holds back regular spawns. frenzyLast is the frenzy due next: FrenzyStart starts
 * it, returns it to frenzyList and picks its successor. The tests set these fields after Start,
 * since starting a run sets up the rotation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "FrenzyFixture.h"
#include "battle/DinoCircleFrenzyController.h"
#include "battle/DinoEnemy.h"
#include "battle/DinoMax1.h"
#include "battle/MeteoFrenzyController.h"
#include "battle/MeteoItem.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

struct FrenzyTest : FrenzyTestBase {
    // A meteor stays in use from its warning until its hazard is over, so an empty list means that
    // nothing is falling or burning.
    std::vector<MeteoItem*> Meteors() {
        std::vector<MeteoItem*> out;
        for (NimbObjectPoolItem* i : gc()._meteoControl->meteorPool->pool)
            if (i->isUsing) out.push_back(i->gameObject()->GetComponent<MeteoItem>());
        return out;
    }
};

TEST_F(FrenzyTest, ANewPlayerMeetsTheFirstFrenzyAgainAndAgain) {
    Start(4);
    ASSERT_LT(bw->db->_user.totalKill, remote().frenzyUnlock);
    ASSERT_FALSE(data().frenzies.empty());
    // The first check comes before any FrenzyStart, so it covers the choice made at the start of
    // the run; the later ones cover the choice each FrenzyStart makes while the saved kills are
    // below the unlock.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gc().frenzyLast, data().frenzies.front());
        gc().FrenzyStart();
    }
    EXPECT_EQ(gc().frenzyLast, data().frenzies.front());
}

TEST_F(FrenzyTest, TheRotationForcesOneMeteorRainPastTwiceTheUnlockAndOneBossPastFourTimes) {
    bw->db->_user.totalKill = 100;
    bw->db->_user.stage = 0;
    Start(4);
    ASSERT_EQ(remote().frenzyUnlock, 20);
    // Every entry of the rotation is the table's, less the frenzy that comes first.
    std::vector<FrenzyType> all = gc().frenzyList;
    all.push_back(gc().frenzyLast);
    std::sort(all.begin(), all.end());
    std::vector<FrenzyType> table = data().frenzies;
    std::sort(table.begin(), table.end());
    EXPECT_EQ(all, table);

    // With an unlock of 20, the run's kills force the rain above 40 and the boss above 80, hence
    // 41 and 81. Each is forced once, so at 200 kills, past both limits, the choice is free again.
    struct Step {
        double runKills;
        FrenzyType forced;  // NONE: any entry of the list
    } steps[] = {{41, FrenzyType::METEOR_RAIN}, {81, FrenzyType::DINO_BOSS}, {200, FrenzyType::NONE}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.runKills);
        gc().totalKill = s.runKills;
        FrenzyType before = gc().frenzyLast;
        gc().FrenzyStart();
        if (s.forced != FrenzyType::NONE) {
            EXPECT_EQ(gc().frenzyLast, s.forced);
        }
        EXPECT_EQ(gc().frenzyList.back(), before) << "the one started goes back to the list";
        // End whatever it started, so the next start is clean.
        gc()._meteoControl->EndGame();
        gc()._dinoCircleControl->EndGame(false);
        gc()._dinoMaxFrenzyControl->EndGame(false);
    }
    EXPECT_TRUE(gc().isFrenzyMeteo);
    EXPECT_TRUE(gc().isFrenzyBoss);
}

TEST_F(FrenzyTest, BothThresholdsPassedAtOnceGiveTheMeteorRainAndUseTheBossUp) {
    bw->db->_user.totalKill = 100;
    Start(4);
    // 81 kills are above both 40 and 80 while neither frenzy has been forced yet. One start can
    // pick a single successor, yet it sets both flags, so the boss will not be forced by a later
    // start.
    gc().totalKill = 81;
    gc().FrenzyStart();
    EXPECT_EQ(gc().frenzyLast, FrenzyType::METEOR_RAIN);
    EXPECT_TRUE(gc().isFrenzyBoss);
    EXPECT_TRUE(gc().isFrenzyMeteo);
}

TEST_F(FrenzyTest, ExtraEntriesJoinTheRotationByStage) {
    bw->db->_user.totalKill = 100;
    bw->db->_user.stage = 5;
    Start(4);
    std::vector<FrenzyType> all = gc().frenzyList;
    all.push_back(gc().frenzyLast);
    auto count = [&](FrenzyType t) { return std::count(all.begin(), all.end(), t); };
    auto inTable = [&](FrenzyType t) {
        return std::count(data().frenzies.begin(), data().frenzies.end(), t);
    };
    EXPECT_EQ(count(FrenzyType::METEOR_RAIN), inTable(FrenzyType::METEOR_RAIN) + 2);
    EXPECT_EQ(count(FrenzyType::DINO_BOSS), inTable(FrenzyType::DINO_BOSS) + 2);
}

TEST_F(FrenzyTest, FiveSecondsBeforeAFrenzyTheRunAnnouncesItStopsSpawningAndPushesAFittingBonus) {
    struct Case {
        FrenzyType frenzy;
        bool stops;
        std::vector<BonusType> bonus;  // any of these
    } cases[] = {{FrenzyType::METEOR_RAIN, true, {BonusType::IMMORTAL}},
                 {FrenzyType::DINO_BOSS, true, {BonusType::LEVEL_MAX}},
                 {FrenzyType::DINO_CIRCLE, true, {BonusType::NONE}},
                 {FrenzyType::CRAZY_DINO, false, {BonusType::LEVEL_MAX, BonusType::BOOM}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.frenzy));
        Fresh();
        Start(4);
        // The countdown is disarmed first, so the check after FrenzyStartNext shows that this call
        // armed it.
        gc().isBoss = false;
        gc().stopSpwam = false;  // regular spawning on, the next spawn far away
        gc().timeSpwanNext = 1e6f;
        gc().PlayerImmortal(1000);
        gc().frenzyLast = c.frenzy;
        ASSERT_FALSE(gc().isBoss);
        gc().FrenzyStartNext();
        ASSERT_TRUE(gc().isBoss);
        EXPECT_FLOAT_EQ(gc().timeFreenzy, data().tFrenzy);
        // This stops with 5.2 s left, just before the announcement. The next 0.4 s leave 4.8 s,
        // just after it, and the last 5.1 s run about 0.3 s past zero, so the frenzy has started.
        Seconds(data().tFrenzy - 5.2f);
        EXPECT_TRUE(view.announced.empty());
        EXPECT_FALSE(gc().stopSpwam);
        Seconds(0.4f);
        ASSERT_EQ(view.announced.size(), 1u);
        EXPECT_EQ(view.announced[0], c.frenzy);
        EXPECT_EQ(gc().stopSpwam, c.stops);
        EXPECT_NE(std::find(c.bonus.begin(), c.bonus.end(), gc().fixedNextBonus), c.bonus.end())
            << int(gc().fixedNextBonus);
        // The pickup was scheduled 1e6 s away by Start, so a time of at most one second shows that
        // the announcement brought it forward.
        if (c.bonus[0] != BonusType::NONE) {
            EXPECT_LE(gc().bonusTimeNext, 1.0f);
        }
        size_t enemiesBefore = gc().enemies.size();
        Seconds(5.1f);
        EXPECT_EQ(gc().frenzyCounts[size_t(c.frenzy)], 1);
        if (c.frenzy == FrenzyType::CRAZY_DINO) {
            // The burst has to add nearly one enemy for each spawn point, at most two fewer. It
            // has no live phase to wait for, so its countdown is full again within the same few
            // frames.
            EXPECT_GE(gc().enemies.size(), enemiesBefore + gc().layout.spawnPoints.size() - 2);
            EXPECT_TRUE(gc().isBoss);
            EXPECT_GT(gc().timeFreenzy, data().tFrenzy - 6) << "a crazy dino burst re-arms at once";
        }
    }
}

TEST_F(FrenzyTest, AMeteorWarnsWhereThePlayerStoodAndHurtsOnlyWhenItLands) {
    Start(4);
    MeteoFrenzyController& mc = *gc()._meteoControl;
    Vec3 spot = bw->PlayerPos();
    mc.StartGame();
    Seconds(mc.timeSpwam + 0.05f);
    std::vector<MeteoItem*> ms = Meteors();
    ASSERT_EQ(ms.size(), 1u);
    MeteoItem& m = *ms[0];
    EXPECT_TRUE(m.goWarning->activeInHierarchy());
    EXPECT_LT(Vec3::Distance(m.gameObject()->transform().position(), spot), 1e-4f);
    EXPECT_FALSE(m.goAttackArea->activeSelf());
    // Standing under the marker: nothing until the impact.
    Seconds(mc.timeMeteoDrop - 0.2f);
    EXPECT_EQ(gc().dinoMe()->hp, 3);
    EXPECT_FALSE(m.Landed());
    // The clock was 0.05 s past the launch, so the wait before this one ended 0.15 s short of the
    // impact; these 0.25 s end 0.1 s after it. The hit then takes all three hit points at once.
    Seconds(0.25f);
    EXPECT_TRUE(m.Landed());
    EXPECT_FALSE(m.goWarning->activeSelf());
    EXPECT_TRUE(m.goFxDecal->activeSelf());
    EXPECT_EQ(gc().dinoMe()->hp, 0);
    EXPECT_EQ(gc().dinoMe()->lastHitBy, "meteor");
}

TEST_F(FrenzyTest, ARainAtStageThreeDropsEightMeteorsFromOneSideThenRearmsTheCountdown) {
    bw->db->_user.stage = 3;
    Start(4);
    MeteoFrenzyController& mc = *gc()._meteoControl;
    // The stage adds to the configured count: 5 meteors and stage 3 make 8.
    mc.maxMeteo = 5;
    gc().PlayerImmortal(1000);
    // Regular spawning is stopped by hand, so finding it on again at the end shows that the rain
    // restored it.
    gc().StopSpwan();
    mc.StartGame();
    EXPECT_EQ(mc.curMax, 8);
    int launched = 0;
    for (int f = 0; f < 60 * 20 && (mc.isLive || !Meteors().empty()); ++f) {
        bw->Step();
        for (MeteoItem* m : Meteors()) {
            Vec3 body = m->goMeteo->transform().localPosition();
            // The side is read while the body is still higher than 1, since near the ground its
            // sideways offset from the marker may be too small to tell a side.
            if (!m->Landed() && body.y > 1) {
                EXPECT_EQ(body.x > 0 ? 1 : -1, mc.xRandom);
            }
        }
        launched = std::max(launched, mc.curMeteoSpwam);
    }
    EXPECT_EQ(launched, 8);
    EXPECT_FALSE(mc.isLive);
    EXPECT_TRUE(Meteors().empty()) << "every meteor goes back to its pool after its hazard";
    EXPECT_FALSE(gc().stopSpwam);
    EXPECT_TRUE(gc().isBoss);
    // The rain ends with its last launch, not its last landing, so the new countdown has already
    // been running while the final meteors fell and burned; the 15 s allow for that.
    EXPECT_GT(gc().timeFreenzy, data().tFrenzy - 15);
    EXPECT_EQ(gc().dinoMe()->hp, 3);
}

TEST_F(FrenzyTest, TheDinoCircleSendsItsEnemiesToTheShuffledTargetsAndWrapsPastTheLast) {
    Start(4);
    DinoCircleFrenzyController& dc = *gc()._dinoCircleControl;
    ASSERT_EQ(dc.posEndTop.size() + dc.posEndBotom.size() + dc.posEndLeft.size() + dc.posEndRight.size(),
              22u);
    // Two more enemies than targets make the index wrap: the 23rd enemy, index 22, gets target 22
    // % 22 = 0.
    dc.maxEnemy = 24;
    gc().dinoMe()->isLive = false;  // a bystander: the enemies pass through
    dc.StartGame(gc().layout.special5Pos);
    ASSERT_EQ(dc.vtargets.size(), 22u);
    Vec3 portal = dc.goPortal->transform().position();
    EXPECT_NE(std::find(gc().layout.special5Pos.begin(), gc().layout.special5Pos.end(), portal),
              gc().layout.special5Pos.end());
    std::vector<Vec3> ends;
    for (int f = 0; f < 60 * 30 && dc.isLive; ++f) {
        // A rise in the count during a step marks a new enemy, which is then the last in the list.
        // Its end point is copied at once, before the list can change.
        int32_t before = dc.curEnemySpwam;
        bw->Step();
        if (dc.curEnemySpwam > before) ends.push_back(gc().enemies.back()->posEnd);
    }
    EXPECT_FALSE(dc.isLive);
    EXPECT_FALSE(dc.goPortal->activeSelf());
    ASSERT_GE(ends.size(), 23u);
    EXPECT_EQ(ends[22], dc.vtargets[0]) << "the 23rd enemy goes to the first target again";
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(ends[i], dc.vtargets[i]);
    EXPECT_TRUE(gc().isBoss);
    EXPECT_FALSE(gc().stopSpwam);
}

TEST_F(FrenzyTest, AFrenzyEndsArmedWhileAGoldRainEndsDisarmedUntilTheNextLevelUp) {
    Start(3);
    EXPECT_FALSE(gc().isBoss) << "levels 1 to 3 never arm the countdown";
    gc().PlayerImmortal(1000);
    // A gold rain starts on the kill that completes the bonus count, only while disarmed.
    gc().countBonus = data().levelBonus - 1;
    // The count is one short of the goal, so eating this single level 1 enemy, placed half a unit
    // from the middle, completes it.
    DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
    e->Init(1, 0, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, 1);
    bw->Step(2);
    ASSERT_NE(gc().bonusRoutine, 0u);
    EXPECT_TRUE(gc().stopSpwam);
    gc().LevelUp(4);
    EXPECT_TRUE(gc().isBoss) << "level 4 arms it";
    // The wait covers the largest number of coins at half a second each, with 3 s in front and 2.5
    // s behind, whatever number was drawn.
    Seconds(3 + 0.5f * float(data().maxBonusCount) + 2.5f);
    EXPECT_FALSE(gc().stopSpwam);
    // Level 4 armed the countdown while the gold rain was running, and the end of the rain clears
    // that again. The countdown stays off until the next level up, which starts it from the full
    // tFrenzy.
    EXPECT_FALSE(gc().isBoss) << "the gold rain's end disarms it";
    gc().LevelUp(5);
    EXPECT_TRUE(gc().isBoss);
    EXPECT_FLOAT_EQ(gc().timeFreenzy, data().tFrenzy);
    // A meteor rain ends with the countdown armed again at once.
    gc()._meteoControl->maxMeteo = 1;
    gc()._meteoControl->StartGame();
    // With a single meteor the rain is over as soon as it is launched, so there is no need to wait
    // for the landing.
    Seconds(gc()._meteoControl->timeSpwam + 0.05f);
    EXPECT_FALSE(gc()._meteoControl->isLive);
    EXPECT_TRUE(gc().isBoss);
}

TEST_F(FrenzyTest, ASeededRunMeetsEveryFrenzyWithTheForcedMeteorRainAndBoss) {
    bw->db->_user.totalKill = remote().frenzyUnlock;  // past the unlock: the rotation moves on
    Start(4);
    gc().stopSpwam = false;
    gc().timeSpwanNext = 0.5f;
    // A player nothing can hurt, strong enough to eat everything, the boss too.
    gc().PlayerImmortal(1e6f);
    gc().dinoMe()->SetLevelMax();
    std::vector<FrenzyType> order;
    std::array<int32_t, 5> counts{};
    bool bossSeen = false, bossEnded = false, meteorsSeen = false;
    // Five starts are required besides one of each kind, because the checks below read order[2]
    // and order[4].
    auto all = [&] {
        for (FrenzyType t : {FrenzyType::CRAZY_DINO, FrenzyType::METEOR_RAIN, FrenzyType::DINO_CIRCLE,
                             FrenzyType::DINO_BOSS})
            if (counts[size_t(t)] == 0) return false;
        return bossEnded && order.size() >= 5;
    };
    for (int f = 0; f < 60 * 60 * 12 && !all(); ++f) {
        bw->Step();
        while (gc().CurrentPrompt()) {
            ASSERT_NE(gc().CurrentPrompt()->kind, PromptKind::GameOver);
            gc().AnswerPrompt(false);
        }
        for (size_t k = 0; k < counts.size(); ++k)
            if (gc().frenzyCounts[k] > counts[k]) {
                // A successor is picked when a frenzy starts, so raised kills act two starts
                // later. Raised after the first start, they are seen by the pick made in the
                // second, and the rain is the third, order[2]. Raised after the third, they make
                // the boss the fifth, order[4].
                counts[k] = gc().frenzyCounts[k];
                order.push_back(FrenzyType(k));
                // Kills past twice the unlock force a meteor rain; past four times, the boss.
                if (order.size() == 1)
                    gc().totalKill = std::max(gc().totalKill, 2.0 * remote().frenzyUnlock + 1);
                if (order.size() == 3)
                    gc().totalKill = std::max(gc().totalKill, 4.0 * remote().frenzyUnlock + 1);
            }
        meteorsSeen = meteorsSeen || !Meteors().empty();
        // The boss has to be seen live before its absence counts as beaten; otherwise the first
        // frame would already satisfy it.
        if (gc()._dinoMaxFrenzyControl->isLive) bossSeen = true;
        if (bossSeen && !gc()._dinoMaxFrenzyControl->isLive) bossEnded = true;
    }
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[2], FrenzyType::METEOR_RAIN) << "forced once the kills passed twice the unlock";
    EXPECT_EQ(order[4], FrenzyType::DINO_BOSS) << "forced once they passed four times";
    for (FrenzyType t :
         {FrenzyType::CRAZY_DINO, FrenzyType::METEOR_RAIN, FrenzyType::DINO_CIRCLE, FrenzyType::DINO_BOSS})
        EXPECT_GE(counts[size_t(t)], 1) << int(t);
    EXPECT_TRUE(meteorsSeen);
    EXPECT_TRUE(bossEnded) << "the boss came and was beaten";
    EXPECT_TRUE(gc().isPlaying);
}

}  // namespace
}  // namespace zavrik
