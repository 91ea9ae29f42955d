/*
 * Drives the bonus rules of the game controller in a real battle world and checks what they do to
 * the player, the run and the view. A bonus comes in by one of three routes: directly through
 * EatBonus, as a field pickup taken by a tap or EatBonusFast, or as a prompt offered after a kill.
 * The timed bonuses share one slot on the controller, its current kind and remaining time, so much
 * of the checking is about what happens when that slot is taken, replaced or emptied. Time passes
 * by stepping frames, hence the small tolerances.
 */
#include <gtest/gtest.h>

#include <set>

#include "FrenzyFixture.h"
#include "battle/DinoEnemy.h"
#include "battle/GameConfig.h"
#include "battle/Pickups.h"
#include "publisher/TovraAdsSdk.h"
#include "services/NimbObjectPoolManager.h"
#include "test_support/RecordingAnalytics.h"

namespace zavrik {
namespace {

struct BonusTest : FrenzyTestBase {
    // Hands back the table's own row and not a copy, so a test can compare its address with a
    // prompt's bonus pointer.
    const DataBonusRate& Rate(BonusType t) {
        const DataBonusRate* r = data().GetBonusType(t);
        EXPECT_TRUE(r);
        return *r;
    }
    // Matches by kind alone, because the list also holds pickups that are inactive. Callers put
    // the one they get on the field with Init.
    BonusItem* Pickup(BonusType t) {
        for (BonusItem* b : gc().bonusItems)
            if (b->bonusType == t) return b;
        ADD_FAILURE() << "no pickup of kind " << int(t);
        return nullptr;
    }
    // Reads the state that each timed bonus changes, not curBonusType, so a bonus that is recorded
    // but has no effect, or the reverse, shows up. Kinds without such a lasting flag give false.
    bool EffectOn(BonusType t) {
        DinoMe& me = *gc().dinoMe();
        switch (t) {
            case BonusType::LEVEL_MAX:
                return me.isLevelMax;
            case BonusType::EXP_X2:
                return gc().expBonus == 2;
            case BonusType::IMMORTAL:
                return me.isImmortal;
            default:
                return false;
        }
    }
};

TEST_F(BonusTest, ATimedBonusActsForItsTimeBlinksInItsLastTwoSecondsAndEnds) {
    for (BonusType t : {BonusType::LEVEL_MAX, BonusType::EXP_X2, BonusType::IMMORTAL}) {
        SCOPED_TRACE(int(t));
        Fresh();
        Start(3);
        const DataBonusRate& rate = Rate(t);
        ASSERT_GT(rate.time, 2);
        gc().EatBonus(rate);
        EXPECT_EQ(gc().curBonusType, t);
        EXPECT_EQ(gc().dinoMe()->bonusShown, t);
        ASSERT_FALSE(view.shown.empty());
        EXPECT_EQ(view.shown.back(), t);
        EXPECT_TRUE(EffectOn(t));
        // Stops 0.2 s before the end. The view is sent the share of time left, so for a time of 10
        // the last update would be 0.2 / 10 = 0.02.
        Seconds(rate.time - 0.2f);
        EXPECT_TRUE(EffectOn(t)) << "still on just before its time";
        EXPECT_NEAR(view.updates.back(), 0.2f / rate.time, 0.01f);
        // Counting from here limits the check to clears made in the final stretch. The next 0.3 s
        // passes the end by about 0.1 s, room enough for frame rounding.
        int clearedBefore = view.cleared;
        Seconds(0.3f);
        EXPECT_FALSE(EffectOn(t));
        EXPECT_EQ(gc().curBonusType, BonusType::NONE);
        EXPECT_EQ(gc().dinoMe()->bonusShown, BonusType::NONE);
        EXPECT_EQ(view.cleared, clearedBefore + 1);
    }
}

TEST_F(BonusTest, LevelMaxTakenDuringDoubleExperienceEndsTheDoubleFirst) {
    Start(3);
    gc().EatBonus(Rate(BonusType::EXP_X2));
    ASSERT_EQ(gc().expBonus, 2);
    gc().EatBonus(Rate(BonusType::LEVEL_MAX));
    EXPECT_EQ(gc().expBonus, 1);
    EXPECT_EQ(gc().curBonusType, BonusType::LEVEL_MAX);
    // The new bonus starts with its own full time; what was left of the double experience is not
    // added to it.
    EXPECT_FLOAT_EQ(gc().bonusTimeCur, Rate(BonusType::LEVEL_MAX).time);
}

TEST_F(BonusTest, HeartRefillsAndBoomBlastsEveryEnemyIntoKillsAndExperience) {
    Start(2);
    gc().dinoMe()->hp = 1;
    gc().EatBonus(Rate(BonusType::HEART));
    EXPECT_EQ(gc().dinoMe()->hp, 3);
    EXPECT_EQ(gc().curBonusType, BonusType::NONE) << "an instant bonus leaves no timed bonus";

    // An empty field: nothing gained, a streak of nothing.
    double exp0 = gc().expCollected;
    // With no enemies the blast must still go through without touching experience, streak or
    // kills. The value saved above is also the base for the second blast.
    gc().EatBonus(Rate(BonusType::BOOM));
    EXPECT_EQ(gc().expCollected, exp0);
    EXPECT_EQ(gc().streakCount, 0);
    EXPECT_EQ(gc().totalKill, 0);

    for (int32_t lv : {1, 2}) {
        DinoEnemy* e = gc().SpwamEnemy({4, 0, 2.0f * float(lv)}, {-6, 0, 2.0f * float(lv)}, 1);
        // Init fixes the level at lv and the second argument at 0, the same pair that the
        // GetEnemyPoint calls below look up. The two enemies walk at z = 2 and z = 4.
        e->Init(lv, 0, {4, 0, 2.0f * float(lv)}, {-6, 0, 2.0f * float(lv)}, gc().level, 1);
    }
    ASSERT_EQ(gc().enemies.size(), 2u);
    // The two bonuses are added before they multiply the points: 2 and 1 would give three times
    // the sum, not twice.
    double gain =
        double(gc().expBonus + gc().expBonusAll) * (data().GetEnemyPoint(1, 0) + data().GetEnemyPoint(2, 0));
    gc().EatBonus(Rate(BonusType::BOOM));
    EXPECT_TRUE(gc().enemies.empty());
    EXPECT_EQ(gc().totalKill, 2);
    EXPECT_EQ(gc().streakCount, 2);
    EXPECT_NEAR(gc().expCollected - exp0, gain, 1e-6) << "the blasted enemies' experience";
}

TEST_F(BonusTest, TheScheduleNeverOffersATimedBonusDuringOneNorAHeartAtFullHealth) {
    Start(3);
    remote().bonusDrop = false;
    gc().EatBonus(Rate(BonusType::EXP_X2));
    std::set<BonusType> seen;
    // The kind is drawn at random, so many rounds are needed before an absent kind means anything.
    for (int i = 0; i < 60; ++i) {
        gc().CreateBonus();
        EXPECT_GE(gc().bonusTimeNext, 2.0f);
        EXPECT_LE(gc().bonusTimeNext, GameConfig::TIME_BONUS_MAX);
        for (BonusItem* b : gc().bonusItems)
            if (b->gameObject()->activeSelf()) {
                seen.insert(b->bonusType);
                EXPECT_LE(b->dataBonus->time, 0) << int(b->bonusType);
                EXPECT_FALSE(b->isDrop);
                // Clearing the pickup keeps the next round from finding this one again.
                b->Clear();
            }
        gc().bonusTimeCur = 10;  // keep the double experience running
    }
    // Equality also demands that BOOM turned up at least once, so a schedule that offers nothing
    // fails too.
    EXPECT_EQ(seen, std::set<BonusType>{BonusType::BOOM}) << "full health: never a heart";
}

TEST_F(BonusTest, AForcedKindComesFirstAndFallsFromTheTopWhenDropsAreOn) {
    Start(3);
    const SceneLayout& l = gc().layout;
    struct Case {
        BonusType forced;
        bool drop;
    } cases[] = {{BonusType::IMMORTAL, true}, {BonusType::LEVEL_MAX, false}, {BonusType::MONEY, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.forced));
        remote().bonusDrop = c.drop;
        gc().fixedNextBonus = c.forced;
        gc().CreateBonus();
        // A forced kind is used up by one creation, even when it has no row in the table.
        EXPECT_EQ(gc().fixedNextBonus, BonusType::NONE);
        BonusItem* out = nullptr;
        for (BonusItem* b : gc().bonusItems)
            if (b->gameObject()->activeSelf()) out = b;
        ASSERT_TRUE(out);
        // MONEY has no row: a random kind instead, still dropped.
        if (c.forced != BonusType::MONEY) {
            EXPECT_EQ(out->bonusType, c.forced);
        }
        EXPECT_EQ(out->isDrop, c.drop);
        Vec3 p = out->gameObject()->transform().position();
        if (c.drop) {
            // A drop starts on the z of the first drop point; its x is left open and only has to
            // stay constant while it falls.
            EXPECT_FLOAT_EQ(p.z, l.dropPos[0].z);
            Seconds(1);
            Vec3 q = out->gameObject()->transform().position();
            EXPECT_FLOAT_EQ(q.x, p.x) << "it falls straight down";
            EXPECT_LT(q.z, p.z);
        } else {
            // Just the distance from the centre line is compared, so either side of the field is
            // accepted.
            EXPECT_NEAR(std::fabs(p.x), std::fabs(gc().goSpwamBonusPos[0]->transform().position().x), 1e-4);
        }
        out->Clear();
    }
}

TEST_F(BonusTest, ATappedPickupIsTakenThroughARewardedAdvertisementOrKeptWhenThereIsNone) {
    Start(3);
    RecordingAnalytics analytics(bw->world);
    BonusItem* item = Pickup(BonusType::IMMORTAL);
    // Init puts the same pickup back on the field, so the tap can be repeated. The screen point is
    // read after a step, since the pickup moves, and press and release go in separate frames.
    auto tap = [&] {
        item->Init(&Rate(BonusType::IMMORTAL), {3, 0, 4}, {-6, 0, 4}, false);
        bw->Step();
        Vec3 pos = item->gameObject()->transform().position();
        Vec2 screen = bw->world.camera().WorldToScreenPoint(pos);
        bw->world.input().Push({PointerEvent::Type::Down, 0, screen});
        bw->Step();
        bw->world.input().Push({PointerEvent::Type::Up, 0, screen});
        bw->Step();
    };
    // No advertisement can show: the pickup becomes a button and nothing is applied.
    tap();
    EXPECT_FALSE(item->gameObject()->activeSelf());
    ASSERT_EQ(view.stored.size(), 1u);
    EXPECT_EQ(view.stored[0], BonusType::IMMORTAL);
    EXPECT_FALSE(gc().dinoMe()->isImmortal);
    // A rewarded one completes: applied, reported by kind.
    Tovra::TovraAdsSdk::SetDevelop(true, true);
    tap();
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_TRUE(gc().dinoMe()->isImmortal);
    // The single entry is the one from the first tap: a pickup that was applied leaves no button
    // behind.
    EXPECT_EQ(view.stored.size(), 1u);
    auto names = analytics.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "ad_bonus_fastclick_immortal"), names.end());
}

TEST_F(BonusTest, WhileTheTutorialShowsOnlyItsPickupIsTakenAndForFree) {
    Start(3);
    BonusItem* tut = Pickup(BonusType::LEVEL_MAX);
    BonusItem* other = Pickup(BonusType::EXP_X2);
    tut->Init(&Rate(BonusType::LEVEL_MAX), {3, 0, 4}, {-6, 0, 4}, false);
    other->Init(&Rate(BonusType::EXP_X2), {3, 0, -4}, {-6, 0, -4}, false);
    view.tutorial = tut;
    // The call is ignored while the tutorial points at another pickup, which stays on the field
    // for the last check.
    gc().EatBonusFast(*other, true);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    EXPECT_EQ(gc().curBonusType, BonusType::NONE);
    gc().EatBonusFast(*tut, true);
    EXPECT_EQ(view.tutorialHidden, 1);
    EXPECT_TRUE(gc().dinoMe()->isLevelMax);
    EXPECT_FALSE(tut->gameObject()->activeSelf());
    EXPECT_FALSE(other->gameObject()->activeSelf()) << "a timed bonus taken clears the timed pickups";
    EXPECT_TRUE(view.stored.empty());
}

TEST_F(BonusTest, AfterAKillTheRunOffersAStoredBonusOnItsRealTimeSchedule) {
    remote().enableShowInGame = true;
    remote().timeShowInGame = 30;
    Start(4);
    // A countdown at zero makes the very first kill eligible for an offer.
    gc().adInGameTime = 0;
    // Puts a level 1 enemy half a unit from the origin, an easy meal for a player at level 4, and
    // gives it two frames to be eaten. The ASSERT leaves this lambda only, so the test itself goes
    // on after a failure.
    auto kill = [&] {
        DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
        e->Init(1, 0, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, 1);
        bw->Step(2);
        ASSERT_FALSE(e->isLive);
    };
    // No button yet: one for LEVEL_MAX is made and offered.
    kill();
    ASSERT_TRUE(gc().CurrentPrompt());
    EXPECT_EQ(gc().CurrentPrompt()->kind, PromptKind::BonusSelect);
    EXPECT_EQ(gc().CurrentPrompt()->bonus, &Rate(BonusType::LEVEL_MAX));
    gc().AnswerPrompt(true);
    EXPECT_TRUE(gc().dinoMe()->isLevelMax);
    EXPECT_TRUE(view.buttons.empty()) << "the button taken goes away";
    // Taking the offer sets the countdown to timeShowInGame. The second kill comes about two
    // frames into those 30 s.
    EXPECT_FLOAT_EQ(gc().adInGameTime, 30);
    // The next kills within the countdown offer nothing.
    kill();
    EXPECT_FALSE(gc().CurrentPrompt());
}

}  // namespace
}  // namespace zavrik
