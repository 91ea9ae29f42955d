// The reward summary: cells revealed one after the other, the close button after the last, and the
// cells reused from one showing to the next.
#include "ScreensFixture.h"
#include "screens/LReward.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Helpers that show a reward list and read back the visible cells and the state of the close
// button. The reveal is timed from Show, so tests step the world from there.
struct RewardTest : ScreensTest {
    // A missing layer records a failure and returns null without calling ShowReward.
    LReward* Show(const std::vector<RewardData>& rewards, bool ads) {
        auto* s = lc->ShowLayer<LReward>("LReward");
        EXPECT_NE(s, nullptr);
        if (s) s->ShowReward(rewards, ads);
        return s;
    }
    // uiItems also keeps cells from earlier, longer showings; the active ones belong to the
    // current list.
    static std::vector<CellReward*> ActiveCells(const LReward& s) {
        std::vector<CellReward*> out;
        for (CellReward* c : s.uiItems)
            if (c->gameObject()->activeSelf()) out.push_back(c);
        return out;
    }
    // The close counts as ready when it is both visible and able to take a press.
    bool CloseReady(const LReward& s) const { return s.btClose->interactable() && Shown(s.goClose); }
};

TEST_F(RewardTest, TwoRewardsAreRevealedInTurnAndTheCloseComesAfterSevenTenths) {
    LReward* s = Show({{BonusType::HEART, 2}, {BonusType::BOOM, 1}}, false);
    ASSERT_NE(s, nullptr);
    auto cells = ActiveCells(*s);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->txtQuantity->text, "2");
    EXPECT_EQ(cells[0]->imgIcon->spriteName(), "bonus/heart");
    EXPECT_EQ(cells[1]->imgIcon->spriteName(), "bonus/boom");
    EXPECT_NE(cells[0]->gameObject()->transform().localPosition().x,
              cells[1]->gameObject()->transform().localPosition().x);
    struct Step {
        float until;  // s since the showing
        float alpha0, alpha1;
        bool close;
    };
    float t = 0;
    // Samples lie 0.05 s on either side of the expected moments: the first cell at 0.1, the second
    // at 0.2, the close at 0.7. This keeps the checks clear of the exact frame of a change.
    for (const Step& st : {Step{0.05f, 0, 0, false}, Step{0.15f, 1, 0, false}, Step{0.25f, 1, 1, false},
                           Step{0.65f, 1, 1, false}, Step{0.75f, 1, 1, true}}) {
        // StepFor takes a duration while the table holds absolute times, so the time already
        // passed is subtracted: 0.15 - 0.05 = 0.1 s.
        StepFor(world, st.until - t);
        t = st.until;
        SCOPED_TRACE(t);
        EXPECT_EQ(cells[0]->canvasGroup->alpha, st.alpha0);
        EXPECT_EQ(cells[1]->canvasGroup->alpha, st.alpha1);
        EXPECT_EQ(CloseReady(*s), st.close);
    }
    ASSERT_TRUE(ClickButton(s, "btClose"));
    Settle();
    EXPECT_EQ(Open<LReward>(), nullptr);
    // The screen object outlives its closing, so its cells can still be read.
    EXPECT_TRUE(ActiveCells(*s).empty()) << "hidden with the screen";
}

TEST_F(RewardTest, ThePressBeforeTheCloseIsReadyDoesNothing) {
    LReward* s = Show({{BonusType::MONEY, 500}}, false);
    EXPECT_FALSE(ClickButton(s, "btClose")) << "the press finds no working button yet";
    EXPECT_EQ(Open<LReward>(), s);
    StepFor(world, 0.7f);
    ASSERT_TRUE(ClickButton(s, "btClose"));
    Settle();
    EXPECT_EQ(Open<LReward>(), nullptr);
}

TEST_F(RewardTest, CellsAreReusedAcrossShowings) {
    LReward* s = Show({{BonusType::HEART, 1}, {BonusType::BOOM, 1}, {BonusType::EXP_X2, 1}}, true);
    Settle();
    EXPECT_TRUE(s->showAds);
    // Called on a screen that is still up, without hiding it: the three cells stay in the list,
    // one is active for the single reward, and the reveal starts over.
    s->ShowReward({{BonusType::IMMORTAL, 3}}, false);
    EXPECT_EQ(s->uiItems.size(), 3u);
    auto cells = ActiveCells(*s);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->txtQuantity->text, "3");
    EXPECT_EQ(cells[0]->canvasGroup->alpha, 0) << "a reused cell fades in again";
    EXPECT_FALSE(CloseReady(*s)) << "the close waits again";
    // Five rewards: rows of three, each row centred.
    s->ShowReward(std::vector<RewardData>(5, {BonusType::HEART, 1}), false);
    // The list grows from three cells to five and does not start afresh.
    EXPECT_EQ(s->uiItems.size(), 5u);
    EXPECT_EQ(LReward::CellPosition(0, 5).y, LReward::CellPosition(2, 5).y);
    // Local y grows upwards, so the lower value puts index 3 in the second row.
    EXPECT_LT(LReward::CellPosition(3, 5).y, LReward::CellPosition(2, 5).y);
    // The last two of five share a row and mirror each other around x = 0, while the middle of a
    // full row and a lone cell sit exactly on it.
    EXPECT_FLOAT_EQ(LReward::CellPosition(3, 5).x, -LReward::CellPosition(4, 5).x);
    EXPECT_FLOAT_EQ(LReward::CellPosition(1, 5).x, 0);
    EXPECT_FLOAT_EQ(LReward::CellPosition(0, 1).x, 0);
}

}  // namespace
