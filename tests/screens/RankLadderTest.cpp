// The rank ladder: the climb after a run, the standing from the menu, and its buttons.
#include "ScreensFixture.h"
#include "battle/BattleAutopilot.h"
#include "screens/LLuckySpin.h"
#include "screens/LRank.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr int32_t kLadder = 40;

struct RankLadderTest : ScreensTest {
    LRank* rank = nullptr;

    RankLadderTest() {
        // Entry j (rank j + 1) has 4000 - 100 j kills: 4000 at the top, 100 at the bottom.
        bw.db->_rank.datas.clear();
        for (int32_t j = 0; j < kLadder; ++j)
            bw.db->_rank.datas.push_back({4000 - 100 * j, "op" + std::to_string(j), j % 2 ? "FR" : "JP", 0});
    }
    void Open(int32_t oldRank, double kills) {
        bw.db->_user.rank = oldRank;
        bw.db->_user.totalKill = kills;
        rank = lc->ShowLayer<LRank>("LRank");
        ASSERT_NE(rank, nullptr);
    }
    // The shown row of ladder entry j, or null.
    UILRankItem* RowOf(int32_t j) const {
        for (UILRankItem* row : rank->uiRankItems)
            if (row->gameObject()->activeSelf() && row->txtName->text == "op" + std::to_string(j)) return row;
        return nullptr;
    }
    // A row's height over the player's row, in rows.
    float RowsAboveMe(UILRankItem* row) const {
        float y = row->gameObject()->transform().localPosition().y +
                  rank->goRankContent->transform().localPosition().y -
                  rank->uiRankMe->gameObject()->transform().localPosition().y;
        return y / rank->itemRange;
    }
    int ActiveRows() const {
        int n = 0;
        for (UILRankItem* row : rank->uiRankItems) n += row->gameObject()->activeSelf();
        return n;
    }
};

TEST(RankClimb, DurationGrowsWithThePlacesClimbedBetweenAFloorAndACeiling) {
    const std::pair<int32_t, float> table[] = {{0, 0.4f},  {1, 0.4f},  {2, 0.4f},  {3, 0.45f},
                                               {10, 1.5f}, {11, 1.5f}, {20, 1.5f}, {-4, 0.4f}};
    for (auto [places, seconds] : table) EXPECT_FLOAT_EQ(LRank::ClimbSeconds(places), seconds) << places;
}

// After a run the rows slide down past the player's row until it sits in the gap between the
// opponent it passed last (one place below) and the next one (one place above).
TEST_F(RankLadderTest, AfterARunThePlayerClimbsIntoTheGapAboveTheLastOpponentPassed) {
    struct Case {
        const char* name;
        int32_t oldRank;
        double kills;
        int32_t newRank;
        float seconds;
        float panelRows;  // the whole panel's rise, in rows
    };
    const Case cases[] = {
        {"one place", 20, 2200, 19, 0.4f, 0},     {"three places", 20, 2400, 17, 0.45f, 0},
        {"twenty places", 30, 3150, 10, 1.5f, 0}, {"from the bottom", kLadder, 1000, 31, 1.35f, 0},
        {"near the top", 6, 3800, 3, 0.45f, 1},   {"past the top", 10, 9000, 1, 1.35f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.oldRank, c.kills);
        rank->RankNew();
        EXPECT_EQ(rank->newRank, c.newRank);
        EXPECT_EQ(bw.db->_user.rank, c.newRank);
        EXPECT_EQ(rank->uiRankMe->txtRank->text, "#" + std::to_string(c.newRank));
        EXPECT_EQ(rank->uiRankMe->txtScore->text, std::to_string(int(c.kills)));
        EXPECT_FLOAT_EQ(rank->uiRankMe->gameObject()->transform().localScale().x, 1.1f);
        EXPECT_LE(ActiveRows(), rank->itemMax + 1);
        StepFor(world, c.seconds - 0.05f);
        EXPECT_TRUE(world.tweens().IsTweening(rank->goRankContent)) << "still climbing";
        EXPECT_FALSE(Shown(rank->goBtReset));
        StepFor(world, 0.1f);
        EXPECT_FALSE(world.tweens().IsTweening(rank->goRankContent));
        const int32_t i = c.newRank - 1;
        UILRankItem* below = RowOf(i);
        ASSERT_NE(below, nullptr);
        EXPECT_NEAR(RowsAboveMe(below), -1, 1e-4);
        EXPECT_EQ(below->txtRank->text, "#" + std::to_string(c.newRank + 1));
        if (i > 0) {
            UILRankItem* above = RowOf(i - 1);
            ASSERT_NE(above, nullptr);
            EXPECT_NEAR(RowsAboveMe(above), 1, 1e-4);
            EXPECT_EQ(above->txtRank->text, "#" + std::to_string(c.newRank - 1));
        }
        EXPECT_NEAR(rank->goRankAll->transform().localPosition().y, c.panelRows * rank->itemRange, 1e-3);
        StepFor(world, 0.45f);
        EXPECT_TRUE(Shown(rank->goBtReset));
        EXPECT_TRUE(Shown(rank->goBtHome));
        EXPECT_FALSE(Shown(rank->goBtBack));
        EXPECT_FLOAT_EQ(rank->uiRankMe->gameObject()->transform().localScale().x, 1);
        lc->HideLayer("LRank");
        Settle();
        EXPECT_EQ(ActiveRows(), 0);
        EXPECT_EQ(rank->goRankContent->transform().localPosition().y, rank->posCache.y);
    }
}

// Fewer kills than every opponent: no place is taken; the player keeps the one held (not the value a
// previous climb left behind) and the rows centre on it.
TEST_F(RankLadderTest, AKillTotalBelowEveryOpponentKeepsThePlaceHeld) {
    Open(5, 3800);
    rank->RankNew();
    ASSERT_EQ(rank->newRank, 3);
    lc->HideLayer("LRank");
    Settle();
    Open(kLadder, 40);
    rank->RankNew();
    EXPECT_EQ(rank->newRank, kLadder);
    EXPECT_EQ(bw.db->_user.rank, kLadder);
    Settle(1);
    UILRankItem* last = RowOf(kLadder - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(RowsAboveMe(last), -1, 1e-4);
}

// The standing from the menu: six rows around the player's place, the entry the player displaced
// right below the player's row, every rank label counting the player in.
TEST_F(RankLadderTest, TheStandingShowsSixRowsAroundThePlayerAtTheTopTheMiddleAndTheBottom) {
    struct Case {
        int32_t rank;
        int32_t firstEntry;  // the weakest entry shown
        float meRows;        // the player's row height
    };
    const Case cases[] = {
        {1, 5, 3}, {2, 5, 2}, {20, 21, 0}, {kLadder - 1, kLadder - 1, -1}, {kLadder, kLadder - 1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        Open(c.rank, 123);
        rank->RankNow();
        EXPECT_EQ(ActiveRows(), 6);
        EXPECT_TRUE(Shown(rank->goBtBack));
        EXPECT_FALSE(Shown(rank->goBtReset));
        EXPECT_FALSE(Shown(rank->goBtHome));
        EXPECT_EQ(rank->uiRankMe->txtRank->text, "#" + std::to_string(c.rank));
        EXPECT_EQ(rank->uiRankMe->txtScore->text, "123");
        EXPECT_NEAR(rank->uiRankMe->gameObject()->transform().localPosition().y, c.meRows * rank->itemRange,
                    1e-3);
        const int32_t a = c.rank - 1;
        for (int32_t j = c.firstEntry; j > c.firstEntry - 6; --j) {
            UILRankItem* row = RowOf(j);
            ASSERT_NE(row, nullptr) << j;
            EXPECT_EQ(row->txtRank->text, "#" + std::to_string(j >= a ? j + 2 : j + 1)) << j;
            EXPECT_NE(RowsAboveMe(row), 0) << "no row under the player's";
            if (j == a) {
                EXPECT_NEAR(RowsAboveMe(row), -1, 1e-4);
            }
        }
        Settle();
        ASSERT_TRUE(ClickButton(rank, "btBack"));
        Settle();
        EXPECT_EQ(lc->GetLayer("LRank"), nullptr);
        EXPECT_FALSE(gc.CurrentPrompt());
    }
}

// The developer's shortcut: mid-climb, it stops the climb and shows the standing of the authored
// rank and kill total.
TEST_F(RankLadderTest, FakeRankStopsTheClimbAndShowsTheAuthoredStanding) {
    Open(30, 3150);
    rank->RankNew();
    StepFor(world, 0.3f);
    rank->rankOld = 12;
    rank->totalKill = 77;
    rank->FakeRank();
    EXPECT_FALSE(world.tweens().IsTweening(rank->goRankContent));
    EXPECT_FALSE(world.tweens().IsTweening(rank->goRankAll));
    EXPECT_EQ(rank->goRankContent->transform().localPosition().y, rank->posCache.y);
    EXPECT_EQ(bw.db->_user.rank, 12);
    EXPECT_EQ(bw.db->_user.totalKill, 77);
    EXPECT_EQ(ActiveRows(), 6);
    EXPECT_EQ(rank->uiRankMe->txtRank->text, "#12");
    EXPECT_FLOAT_EQ(rank->uiRankMe->gameObject()->transform().localScale().x, 1);
    EXPECT_TRUE(Shown(rank->goBtBack));
}

TEST_F(RankLadderTest, RowsAreBuiltOnceAndReused) {
    Open(kLadder, 4000);
    rank->RankNew();  // the longest climb fills the most rows
    const size_t built = rank->uiRankItems.size();
    EXPECT_EQ(built, size_t(rank->itemMax + 1));
    lc->HideLayer("LRank");
    Settle();
    Open(20, 0);
    rank->RankNow();
    EXPECT_EQ(rank->uiRankItems.size(), built);
    EXPECT_EQ(ActiveRows(), 6);
    lc->HideLayer("LRank");
    Settle();
    Open(kLadder, 4000);
    rank->RankNew();
    EXPECT_EQ(rank->uiRankItems.size(), built);
}

// After a run: play again prepares the next run (the lucky spin); home leaves for the menu.
TEST_F(RankLadderTest, TheLaddersButtonsLeadToTheNextRunOrTheMenu) {
    for (const char* button : {"btReset", "btHome"}) {
        SCOPED_TRACE(button);
        Open(20, 2400);
        rank->RankNew();
        Settle(1.5f);
        ASSERT_TRUE(ClickButton(rank, button));
        Settle(2);  // and the interstitial it may ask for
        EXPECT_EQ(lc->GetLayer("LRank"), nullptr);
        EXPECT_EQ(PromptOpen(PromptKind::LuckySpin), std::string(button) == "btReset");
        EXPECT_FALSE(gc.isPlaying);
        if (PromptOpen(PromptKind::LuckySpin)) {
            ASSERT_TRUE(ClickButton(lc->GetLayer("LLuckySpin"), "btNoThank"));
            Settle();
            EXPECT_TRUE(gc.isPlaying);
            gc.EndGame();
            Settle();
            gc.HandOverPrompt("LLuckySpin");
            lc->HideLayer("LLuckySpin");
            Settle();
        }
    }
}

// Run after run through the screens: the spin, the level-start offer, the end screen and the ladder.
TEST_F(RankLadderTest, TheAutopilotPlaysRunAfterRunThroughTheLadder) {
    bw.db->_rank.datas.clear();
    bw.db->_rank.datas = RankData::LoadFile(std::string(ZAVRIK_ASSET_DIR) + "/data/rank.txt").datas;
    bw.db->_user.rank = int32_t(bw.db->_rank.datas.size());
    auto* bot = world.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(5);
    bot->keepPlaying = true;
    bot->maxRevives = 0;
    bot->carelessChance = 1;
    bot->spinChance = 1;
    int frames = 0;
    while (bot->runsEnded() < 2 && frames < 60 * 60 * 20) {
        world.Step(BattleWorld::kDt);
        ++frames;
    }
    ASSERT_GE(bot->runsEnded(), 2);
    StepFor(world, 20);
    EXPECT_TRUE(gc.isPlaying || gc.CurrentPrompt()) << "the next run is under way";
    EXPECT_LT(bw.db->_user.rank, int32_t(bw.db->_rank.datas.size()));
}

}  // namespace
