// The lucky spin before a run: the segments' levels, the draw, the wheel's turn, and each way out
// of it starting the run exactly once.
#include <cmath>
#include <map>
#include <set>

#include "ScreensFixture.h"
#include "screens/LLevelStart.h"
#include "screens/LLuckySpin.h"
#include "screens/ScreenActions.h"
#include "screens/SpinWheel.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// These tests follow a run's start through the lucky spin: the run controller gc prepares a run
// and raises the prompt, LLuckySpin shows the wheel, and its answer or the LLevelStart offer
// starts play. Prepare brings a test to the open wheel and sets spin, which the other steps rely
// on. The draw and the wheel's motion are also tested alone, without the fixture. Tests that loop
// must leave no prompt and no wheel behind for their next pass.
struct LuckySpinTest : ScreensTest {
    LLuckySpin* spin = nullptr;
    // Prepares a run at `stage` with `levelBoss` and lets the wheel's screen open.
    void Prepare(int32_t stage, int32_t levelBoss) {
        bw.db->_user.stage = stage;
        // data() gives read-only access, so the cast is needed to set the level step. Like the
        // stage, it has to be set before PrepareGame, as the wheel's levels are derived from both.
        const_cast<GamePlayData&>(gc.data()).levelBoss = levelBoss;
        gc.PrepareGame(false);
        Settle();
        spin = Open<LLuckySpin>();
        ASSERT_NE(spin, nullptr);
        ASSERT_TRUE(PromptOpen(PromptKind::LuckySpin));
    }
};

TEST_F(LuckySpinTest, SegmentsOfferLevelsAboveTheStageAndDecliningStartsAtTheStagesLevel) {
    for (auto [stage, boss] : {std::pair{0, 10}, std::pair{2, 10}}) {
        SCOPED_TRACE(stage);
        // The event count grows over the whole test, so each pass remembers it and expects exactly
        // one more.
        const int plays = Events("play_game_d1");
        Prepare(stage, boss);
        ASSERT_GE(spin->spinItems.size(), 5u);
        ASSERT_EQ(spin->prizes.size(), spin->spinItems.size());
        for (size_t k = 0; k < spin->spinItems.size(); ++k) {
            // The run itself would start at stage * boss + 1, and the wheel begins one above that:
            // stage 2 with 10 starts at 21 and offers 22, 23 and so on.
            const int32_t level = stage * boss + int32_t(k) + 2;  // stage 0: LV.2, LV.3, ... LV.6, ...
            EXPECT_EQ(spin->prizes[k], level);
            EXPECT_EQ(spin->spinItems[k]->txtLevel->text, "LV." + std::to_string(level));
            EXPECT_EQ(spin->spinItems[k]->imgIcon->spriteName(), screens::AvatarSpriteForLevel(level));
        }
        EXPECT_TRUE(Shown(spin->goBtSpin));
        EXPECT_TRUE(Shown(spin->goNothank));
        EXPECT_FALSE(Shown(spin->goBtSpinDisable));
        ASSERT_TRUE(ClickButton(spin, "btNoThank"));
        Settle();
        EXPECT_FALSE(gc.CurrentPrompt());
        EXPECT_TRUE(gc.isPlaying);
        EXPECT_EQ(gc.level, stage * boss + 1);
        EXPECT_EQ(Events("play_game_d1"), plays + 1);
        EXPECT_EQ(Open<LLuckySpin>(), nullptr);
        gc.EndGame();  // no kills: the next run is prepared at once
        Settle();
        while (gc.CurrentPrompt()) gc.AnswerPrompt(false);
        // Declining what was still open lets the prepared run start, so it is ended as well.
        gc.EndGame();
        Settle();
        // The next pass prepares its own run, so the prompt left from this one is handed over and
        // its layer hidden.
        gc.HandOverPrompt("LLuckySpin");
        lc->HideLayer("LLuckySpin");
        Settle();
    }
}

TEST(LuckySpinDraw, BeginnersWinTheBestSegmentsAndPlayersPastTheUnlockDrawByWeight) {
    const std::vector<float> rates = {10, 20, 30, 40};
    // A fixed seed gives the same draws on each run of the test.
    Random random(11);
    struct Case {
        double kills;
        std::set<int32_t> possible;
    };
    // Up to 10 kills only the last segment may come up; from 11 to 99, just below the unlock at
    // 100, it is one of the last two. The weights play no part in which segments are possible
    // here.
    const Case cases[] = {{0, {3}}, {5, {3}}, {10, {3}}, {11, {2, 3}}, {50, {2, 3}}, {99, {2, 3}}};
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // Comparing the whole set works both ways: a segment that never came up fails the check
        // just as an unexpected one does.
        for (int i = 0; i < 200; ++i) seen.insert(LLuckySpin::ChooseSegment(c.kills, 100, rates, random));
        EXPECT_EQ(seen, c.possible) << c.kills << " kills";
    }
    // From the unlock on the weights decide.
    std::map<int32_t, int> counts;
    // With 20000 draws the spread of a 40 % share is about 0.0035, so the tolerance of 0.015
    // leaves room for chance but not for a wrong weight.
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++counts[LLuckySpin::ChooseSegment(100, 100, rates, random)];
    for (size_t k = 0; k < rates.size(); ++k)
        EXPECT_NEAR(counts[int32_t(k)] / double(draws), rates[k] / 100.0, 0.015) << k;
    // A draw beyond the sum of the weights wins segment 1.
    const std::vector<float> thin = {5, 5, 5};
    counts.clear();
    for (int i = 0; i < draws; ++i) ++counts[LLuckySpin::ChooseSegment(500, 100, thin, random)];
    // The weights add up to 15, so 85 % of the draws fall beyond them. Those go to segment 1 on
    // top of its own 5 %, which makes 0.90.
    EXPECT_NEAR(counts[1] / double(draws), 0.85 + 0.05, 0.015);
    EXPECT_NEAR(counts[0] / double(draws), 0.05, 0.01);
    EXPECT_NEAR(counts[2] / double(draws), 0.05, 0.01);
}

// fmod keeps the sign of its first argument, so a turn is added and the remainder taken again:
// -250 becomes 110, and 123 goes over 483 back to 123.
double Mod(double a) {
    return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
}

TEST(SpinWheelTurn, FiveTurnsLastTwoAndAHalfSecondsAndStopOnTheSegmentFromAnyStart) {
    World world(5);
    auto* wheel = world.CreateObject("wheel")->AddComponent<SpinWheel>();
    wheel->anglePerItem = 45;
    // Both curves end on 1, so the wheel stops on its target whichever is used. The second goes
    // past it, to 1.012 at 0.8, and comes back.
    wheel->animationCurves = {EaseCurve{{{0, 0, 2.6f}, {1, 1, 0}}},
                              EaseCurve{{{0, 0, 3}, {0.8f, 1.012f, 0}, {1, 1, 0}}}};
    constexpr float kDt = 1.0f / 60;
    // Covers a start at rest, one inside a turn, a negative angle and one close to two full turns.
    for (float from : {0.0f, 123.0f, -250.0f, 719.0f}) {
        SCOPED_TRACE(from);
        wheel->SetAngle(from);
        bool done = false;
        wheel->onSpinDone = [&] { done = true; };
        const int32_t item = 3;
        // Five turns less three items: -(1800 - 135) = -1665, which on the circle is 135, the
        // place of item 3.
        const float maxAngle = -(360.0f * 5 - 45.0f * item);
        wheel->StartCoroutine(wheel->SpinTheWheel(5 * SpinWheel::kSecondsPerTurn, maxAngle));
        // Already true before the first step, so a caller can rely on the flag as soon as the
        // coroutine is started.
        EXPECT_TRUE(wheel->spinning);
        // It turns on from where it stood (the same spot on the circle, no jump).
        EXPECT_NEAR(Mod(wheel->Angle() - from), 0, 1e-3);
        float elapsed = 0, last = wheel->Angle();
        // The time limit ends the loop for a wheel that does not stop; the checks below then fail
        // and the test does not hang.
        while (wheel->spinning && elapsed < 5) {
            world.Step(kDt);
            elapsed += kDt;
            // The limit is 120 degrees a frame. Five turns in 2.5 s average about 12, so a fast
            // start passes and a jump to another angle of a turn or so does not.
            EXPECT_LT(std::abs(wheel->Angle() - last), 360 * 5 * 4 * kDt) << "no jump at " << elapsed;
            last = wheel->Angle();
        }
        // Time advances in whole frames, so the end may be off by about one of them.
        EXPECT_NEAR(elapsed, 2.5f, 1.5f * kDt);
        EXPECT_TRUE(done);
        EXPECT_FLOAT_EQ(wheel->Angle(), maxAngle);
        EXPECT_NEAR(Mod(wheel->Angle()), 45.0 * item, 1e-3);
    }
}

TEST(SpinWheelTurn, ASpinTakesFourToSixTurnsOfHalfASecond) {
    World world(9);
    auto* wheel = world.CreateObject("wheel")->AddComponent<SpinWheel>();
    std::set<int32_t> turns;
    for (int i = 0; i < 30; ++i) {
        int calls = 0;
        wheel->StartSpin(6, [&] { ++calls; });
        turns.insert(wheel->randomTime);
        const float expected = wheel->randomTime * SpinWheel::kSecondsPerTurn;
        float elapsed = 0;
        while (wheel->spinning) {
            world.Step(1.0f / 60);
            elapsed += 1.0f / 60;
        }
        EXPECT_NEAR(elapsed, expected, 1.5f / 60);
        EXPECT_EQ(calls, 1);
        // Item 6 at 45 degrees each is 270, with anglePerItem left at its initial value.
        EXPECT_NEAR(std::fmod(std::fmod(wheel->Angle(), 360.0f) + 360.0f, 360.0f), 270.0f, 1e-3f);
    }
    // Equal sets mean that 4, 5 and 6 turns each came up in the thirty spins, and no other number
    // did.
    EXPECT_EQ(turns, (std::set<int32_t>{4, 5, 6}));
}

// Spun: every button is ignored while it turns, then the offer opens with the won level and the
// run starts once, at that level or at the stage's.
TEST_F(LuckySpinTest, ASpinOffersTheWonLevelAndTheRunStartsOnceWhicheverWayTheOfferGoes) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        const int plays = Events("play_game_d1");
        // Fixes the draw: with this few kills the last segment is certain, so the won level can be
        // read from prizes.back().
        bw.db->_user.totalKill = 5;  // a beginner: the last segment
        Prepare(0, 10);
        ASSERT_TRUE(ClickButton(spin, "btSpin"));
        EXPECT_TRUE(spin->spinWheel->spinning);
        EXPECT_EQ(spin->spinIndex, int32_t(spin->spinItems.size()) - 1);
        EXPECT_FALSE(Shown(spin->goBtSpin));
        EXPECT_FALSE(Shown(spin->goNothank));
        EXPECT_TRUE(Shown(spin->goBtSpinDisable));
        spin->BtCloseClickListener();  // ignored while it turns
        spin->BtSpinClickListener();
        EXPECT_TRUE(PromptOpen(PromptKind::LuckySpin));
        EXPECT_FALSE(gc.isPlaying);
        // The number of turns is random, 4 to 6, so the waiting time of 2 to 3 s is read from the
        // wheel itself.
        const float turning = spin->spinWheel->randomTime * SpinWheel::kSecondsPerTurn;
        StepFor(world, turning + 0.1f);
        EXPECT_FALSE(spin->spinWheel->spinning);
        EXPECT_NE(Open<LLuckySpin>(), nullptr);  // a second before the offer
        StepFor(world, LLuckySpin::kOfferDelay);
        auto* offer = Open<LLevelStart>();
        ASSERT_NE(offer, nullptr);
        const int32_t won = spin->prizes.back();
        EXPECT_EQ(offer->txtLevel->text, "Level " + std::to_string(won));
        EXPECT_FALSE(gc.CurrentPrompt());  // the offer carries the run's start on
        EXPECT_FALSE(gc.isPlaying);
        Settle();
        EXPECT_EQ(Open<LLuckySpin>(), nullptr);
        // Set before the press, so that the rewarded ad behind btOk ends as granted and the won
        // level may be used.
        net->ForceRewarded(Outcome::Granted);
        ASSERT_TRUE(ClickButton(offer, watch ? "btOk" : "btClose"));
        Settle(2.5f);
        EXPECT_TRUE(gc.isPlaying);
        // Closing the offer falls back to the stage's own level, 0 * 10 + 1 = 1.
        EXPECT_EQ(gc.level, watch ? won : 1);
        EXPECT_EQ(Events("play_game_d1"), plays + 1);
        EXPECT_FALSE(gc.CurrentPrompt());
        gc.EndGame();  // no kills: the next run is prepared
        Settle();
        // Declining starts the prepared run, which the next EndGame can then end, so that each
        // pass begins from the same state.
        ASSERT_TRUE(ClickButton(Open<LLuckySpin>(), "btNoThank"));
        Settle();
        gc.EndGame();
        Settle();
        gc.HandOverPrompt("LLuckySpin");
        lc->HideLayer("LLuckySpin");
        Settle();
    }
}

}  // namespace
