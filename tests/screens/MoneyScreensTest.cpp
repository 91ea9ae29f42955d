// The gold bar over the run and the gold-gain animation: what they show, where the coins go at each
// window size, and how the coins are reused.
#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "ScreensFixture.h"
#include "battle/Pickups.h"
#include "screens/LGameOver.h"
#include "screens/LGoodJob.h"
#include "screens/LMoney.h"
#include "screens/LMoneyBar.h"
#include "services/NimbCommon.h"
#include "ui/Canvas.h"
#include "ui/UiSpace.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Filters the pool without reordering it, so a result can be compared with the pool position by
// position. Inactive coins stay in the pool for later gains and are left out here.
std::vector<GameObject*> ActiveCoins(const LMoney& money) {
    std::vector<GameObject*> out;
    for (GameObject* c : money.goMoneys)
        if (c->activeSelf()) out.push_back(c);
    return out;
}

// Rounds to whole gold the way the bar is expected to show it: 1234.4 becomes "1234". The profile
// keeps the fraction, so texts are compared through this and amounts as doubles.
std::string F0(double v) {
    return fmt::format("{:.0f}", v);
}

struct MoneyTest : ScreensTest {
    LMoneyBar* Bar() const { return Open<LMoneyBar>(); }
    LMoney* Money() const { return Open<LMoney>(); }
    // Counts every subscriber to the gold event, not just the bar, so tests compare two readings
    // instead of expecting a fixed number.
    size_t GoldListeners() const {
        return world.events().ListenerCount(DatabaseController::kGoldChangedEvent);
    }
    // A gain shown to its end (every coin is at most 2.1 s on its way).
    void Finish() { StepFor(world, 2.3f); }
};

TEST_F(MoneyTest, TheBarFollowsTheGoldWhileShownAndNotAfterItIsHidden) {
    LMoneyBar* bar = Bar();
    ASSERT_NE(bar, nullptr) << "the game scene's start opens the gold bar";
    EXPECT_EQ(bar->position, Position::Top);
    EXPECT_EQ(bar->txtGold->text, F0(bw.db->_user.gold));

    bw.db->UpdateGold(1234.4);
    EXPECT_EQ(bar->txtGold->text, F0(bw.db->_user.gold));
    // Taken while the bar is shown, so its own subscription is included. Hiding must lower the
    // count by exactly one and reopening must restore it; a higher number would mean a
    // subscription was left behind or doubled.
    const size_t listening = GoldListeners();

    lc->HideLayer(bar);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(GoldListeners(), listening - 1);
    EXPECT_EQ(world.Find<IGoldCounter>(), nullptr) << "no counter for the coins while hidden";
    // The hidden layer is kept for reuse, so its text can still be read through the old pointer to
    // prove that the next gain doesn't reach it.
    const std::string shown = bar->txtGold->text;
    bw.db->UpdateGold(50);
    EXPECT_EQ(bar->txtGold->text, shown);

    // Opened again it reads the profile, and follows again.
    ASSERT_EQ(lc->ShowLayer<LMoneyBar>("LMoneyBar"), bar) << "the cached bar is reused";
    EXPECT_EQ(bar->txtGold->text, F0(bw.db->_user.gold));
    EXPECT_EQ(GoldListeners(), listening);
    // Takes five more than the profile holds, so a missing clamp would show "-5" here.
    bw.db->UpdateGold(-bw.db->_user.gold - 5);  // clamped at 0
    EXPECT_EQ(bar->txtGold->text, "0");
}

TEST_F(MoneyTest, AGainLaunchesCoinsByItsSizeAndIsCreditedAtOnce) {
    struct Case {
        double money;
        int minCoins, maxCoins;  // 0: nothing happens
    };
    // The rows sit on both sides of each threshold. Zero or less launches nothing, and up to 15
    // gold gives one coin per gold, with 0.4 still giving one. From 16 to 25 gold gives 10 to 14
    // coins, and 26 or more gives 15 to 24 however large the gain, as 1e9 shows.
    const Case cases[] = {
        {0, 0, 0},    {-20, 0, 0},  {1, 1, 1},    {0.4, 1, 1},  {7, 7, 7},     {15, 15, 15},
        {16, 10, 14}, {20, 10, 14}, {25, 10, 14}, {26, 15, 24}, {100, 15, 24}, {1e9, 15, 24},
    };
    for (const Case& c : cases) {
        // The random counts: several draws, each inside the range.
        for (int draw = 0; draw < (c.minCoins == c.maxCoins ? 1 : 6); ++draw) {
            SCOPED_TRACE(fmt::format("{} gold, draw {}", c.money, draw));
            const double gold0 = bw.db->_user.gold;
            int calls = 0;
            LMoney::AddMoney(c.money, [&] { ++calls; });
            LMoney* money = Money();
            // A refused gain must not even open the layer, so there is no pointer to inspect and
            // the callback stays unused.
            if (c.maxCoins == 0) {
                EXPECT_EQ(money, nullptr);
                EXPECT_EQ(bw.db->_user.gold, gold0);
                EXPECT_EQ(calls, 0);
                continue;
            }
            ASSERT_NE(money, nullptr);
            // No time has passed since the call, so the credit can't depend on a coin arriving.
            // The exact comparison works because both sides add the same two doubles.
            EXPECT_EQ(bw.db->_user.gold, gold0 + c.money);
            EXPECT_EQ(Bar()->txtGold->text, F0(gold0 + c.money)) << "the bar shows the new total at once";
            const auto coins = ActiveCoins(*money);
            EXPECT_GE(int(coins.size()), c.minCoins);
            EXPECT_LE(int(coins.size()), c.maxCoins);
            EXPECT_EQ(money->max, int(coins.size()));
            EXPECT_EQ(Shown(money->goTxtMoney), c.money > 1);
            if (c.money > 1) {
                EXPECT_EQ(money->txtMoney->text, "+" + NimbCommon::ConvertStringMoney(c.money, "."));
            }
            for (GameObject* coin : coins) {
                const Vec3 p = coin->transform().localPosition();
                // A lone coin has a fixed start just below the centre, while several are scattered
                // at random, at most 160 units from the centre on each axis.
                if (coins.size() == 1) {
                    EXPECT_EQ(p, (Vec3{0, -50, 0}));
                } else {
                    EXPECT_LE(std::fabs(p.x), 160.0f);
                    EXPECT_LE(std::fabs(p.y), 160.0f);
                }
                EXPECT_EQ(coin->transform().localScale().x, 0) << "coins grow from nothing";
            }
            // The layer has to close before the next draw. Otherwise the next gain would join this
            // one, and both the coin count and the callback count would mix the two.
            Finish();
            EXPECT_EQ(Money(), nullptr);
            EXPECT_EQ(calls, 1);
        }
    }
    EXPECT_EQ(Money(), nullptr);
}

TEST_F(MoneyTest, TheLayerClosesAndRunsItsCallbackOnceWhenTheLastCoinArrivesEvenWhilePaused) {
    world.time().timeScale = 0;  // a paused game: the coins fly on real time
    int calls = 0;
    LMoney::AddMoney(100, [&] { ++calls; });
    LMoney* money = Money();
    ASSERT_NE(money, nullptr);
    // Copied now because the layer sets max back to 0 when it closes, and the pool size is
    // compared with this number afterwards.
    const int32_t launched = money->max;
    // The fastest coin waits, grows and rests for 1.3 s and flies 0.3 s.
    StepFor(world, 1.5f);
    // The earliest arrival is at 1.3 + 0.3 = 1.6 s, so at 1.5 s no coin can have been counted yet.
    EXPECT_EQ(money->count, 0);
    EXPECT_EQ(Money(), money);
    EXPECT_GT(money->goTxt->transform().localScale().x, 0.99f) << "the label has popped up";
    StepFor(world, 0.35f);
    // Now at 1.85 s, between the earliest arrival at 1.6 s and the latest at 2.1 s: some coins are
    // in, but the callback still has to wait for the rest.
    EXPECT_GT(money->count, 0);
    EXPECT_EQ(calls, 0);
    // The slowest arrives by 0.3 + 0.5 + 1 + 0.3 s (and a frame or two of the chain's steps).
    StepFor(world, 0.35f);
    EXPECT_EQ(Money(), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(money->max, 0);
    EXPECT_TRUE(ActiveCoins(*money).empty());
    EXPECT_FALSE(Shown(money->goTxtMoney));
    // Arrived coins are switched off, not removed, so the pool holds at least as many as were
    // launched.
    EXPECT_GE(int(money->goMoneys.size()), launched);
    StepFor(world, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(MoneyTest, ASecondGainReusesTheCoinsInOrderAndOneWhileTheFirstFliesJoinsIt) {
    LMoney::AddMoney(100, nullptr);
    LMoney* money = Money();
    ASSERT_NE(money, nullptr);
    // A copy of the pointers, so that both the identity and the order of the pooled coins can be
    // checked later. A gain of 100 launches at least 15 coins, more than enough for the seven that
    // follow.
    const std::vector<GameObject*> first = money->goMoneys;
    Finish();

    LMoney::AddMoney(7, nullptr);
    ASSERT_EQ(Money(), money) << "the cached layer is reused";
    EXPECT_EQ(money->goMoneys, first) << "seven coins of the pool, none new";
    const auto coins = ActiveCoins(*money);
    ASSERT_EQ(coins.size(), 7u);
    EXPECT_TRUE(std::equal(coins.begin(), coins.end(), first.begin())) << "the first ones, in order";
    Finish();

    // A gain while another flies: its coins are free ones (the flying coins keep flying), both
    // callbacks run once when the last coin of either has arrived.
    int a = 0, b = 0;
    LMoney::AddMoney(5, [&] { ++a; });
    StepFor(world, 1.0f);
    LMoney::AddMoney(3, [&] { ++b; });
    // The first five coins are only 1 s into their way and none has arrived, so the joined gain
    // raises the total to 5 + 3 = 8.
    EXPECT_EQ(money->max, 8);
    // A set drops repeated pointers, so eight entries prove that no flying coin was taken again
    // for the second gain.
    std::set<GameObject*> distinct;
    for (GameObject* c : ActiveCoins(*money)) distinct.insert(c);
    EXPECT_EQ(distinct.size(), 8u);
    StepFor(world, 1.3f);
    EXPECT_EQ(Money(), money) << "the second gain's coins are still on their way";
    // The first gain is 2.3 s old and past its latest arrival at 2.1 s, but the second is only 1.3
    // s old and can't land before 1.6 s. The first callback therefore waits for the second gain's
    // coins too.
    EXPECT_EQ(a + b, 0);
    Finish();
    EXPECT_EQ(Money(), nullptr);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(MoneyTest, ALayerClosedBeforeItsCoinsArrivedStillRunsItsCallbackOnce) {
    int calls = 0;
    LMoney::AddMoney(30, [&] { ++calls; });
    LMoney* money = Money();
    ASSERT_NE(money, nullptr);
    StepFor(world, 0.5f);
    money->Close();
    // Checked before the world steps again: closing runs the callback itself and does not leave it
    // to a later frame.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ActiveCoins(*money).empty());
    StepFor(world, 2);
    EXPECT_EQ(calls, 1) << "the cancelled coins never arrive";
    EXPECT_EQ(money->count, 0);
}

// The run's coins and the gold-gain coins end on the bar's coin icon, wherever the window puts it.
TEST_F(MoneyTest, CoinsFlyToTheBarsCoinIconAtEveryWindowSize) {
    StartRun();
    gc.StopAFK();
    // Puts the next bonus far out of reach. The checks below expect exactly seven more gold and a
    // single flying icon, so the run must add nothing of its own.
    gc.bonusTimeNext = 1e9f;
    // Three portrait windows of the same 9:16 shape at different scales, then a landscape one
    // where the shape changes as well.
    const Vec2 sizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1280, 720}};
    for (Vec2 size : sizes) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        world.camera().screenSize = size;
        bw.Step();
        LMoneyBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        // The icon's place is read straight afterwards, so the canvas must already be laid out for
        // the new window size.
        bar->gameObject()->GetComponent<Canvas>()->Layout();
        const Vec2 icon = bar->imgGold->ScreenCenter();
        const UiRect box = ScreenBounds(*bar->imgGold);
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, size.x);
        EXPECT_LE(box.y + box.height, size.y);

        // A coin under the player: credited, and its icon flies to the bar.
        const double gold0 = bw.db->_user.gold;
        gc.DropCoin(7, bw.PlayerPos());
        bw.Step(3);
        ASSERT_EQ(bw.db->_user.gold, gold0 + 7);
        EXPECT_EQ(bar->txtGold->text, F0(gold0 + 7));
        FlyItemController& fly = *gc.flyItems();
        EXPECT_EQ(fly.FlyingCount(), 1u);
        EXPECT_NEAR(fly.transGold.x, icon.x, 0.5f);
        EXPECT_NEAR(fly.transGold.y, icon.y, 0.5f);
        // The size follows the icon's height on screen, so it changes with the window and is not a
        // fixed number of pixels.
        EXPECT_NEAR(fly.iconSize, box.height * FlyItemController::kIconShareOfCounter, 0.5f)
            << "the flying coin is sized after the bar's";

        // A gold gain's coins gather on the same icon.
        LMoney::AddMoney(40, nullptr);
        LMoney* money = Money();
        ASSERT_NE(money, nullptr);
        // The gathering point is a position in UI space and has to be converted to screen pixels
        // before it can be compared with the icon's centre.
        const Vec2 target = UiWorldToScreen(world, money->tranMoney->transform().position());
        EXPECT_NEAR(target.x, icon.x, 0.5f);
        EXPECT_NEAR(target.y, icon.y, 0.5f);
        // Also gives the dropped coin's icon time to land, so the next window size starts with
        // nothing in flight and its count of one holds.
        Finish();
        EXPECT_EQ(fly.FlyingCount(), 0u);
    }
}

TEST_F(MoneyTest, TheDeveloperHideSwitchFadesBothLayersAndOutlastsAReopening) {
    LMoneyBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    LMoney::AddMoney(3, nullptr);
    LMoney* money = Money();
    ASSERT_NE(money, nullptr);
    // The starting value of -1 equals neither expected alpha, so an empty list also fails the
    // comparisons that use the result.
    auto alpha = [](const std::vector<GameObject*>& uis) {
        EXPECT_FALSE(uis.empty());
        float a = -1;
        for (GameObject* g : uis) a = g->GetComponent<CanvasGroup>()->alpha;
        return a;
    };
    // Ends on hidden, so the reopening below starts from the switched-off state, after showing
    // that the switch works in both directions.
    for (bool hidden : {true, false, true}) {
        bar->ShowHideUI(hidden);
        money->ShowHideUI(hidden);
        EXPECT_EQ(alpha(bar->goUIs), hidden ? 0 : 1);
        EXPECT_EQ(alpha(money->goUIs), hidden ? 0 : 1);
    }
    // The gain must end and close its layer first; only then does the next AddMoney open the
    // cached layer again, where the hidden state has to survive.
    Finish();
    lc->HideLayer(bar);
    ASSERT_EQ(lc->ShowLayer<LMoneyBar>("LMoneyBar"), bar);
    LMoney::AddMoney(3, nullptr);
    ASSERT_EQ(Money(), money);
    EXPECT_EQ(alpha(bar->goUIs), 0);
    EXPECT_EQ(alpha(money->goUIs), 0);
}

TEST_F(MoneyTest, TheEndOfRunRewardFliesToTheBar) {
    StartRun();
    gc.totalKill = 4;
    bw.db->_user.countShowRate = 10;
    const double gold0 = bw.db->_user.gold;
    gc.GameOver();
    Settle();
    ASSERT_TRUE(ClickButton(Open<LGameOver>(), "btNoThank"));
    Settle(1.5f);
    auto* good = Open<LGoodJob>();
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(ClickButton(good, "btClose"));
    // The whole reward is credited by the click itself, while the icons are still flying; they
    // only show it.
    EXPECT_EQ(bw.db->_user.gold, gold0 + good->money);
    ASSERT_NE(gc.flyItems(), nullptr);
    EXPECT_EQ(gc.flyItems()->FlyingCount(), size_t(LGoodJob::kCollectIcons));
    StepFor(world, 3);
    EXPECT_EQ(gc.flyItems()->FlyingCount(), 0u);  // every icon has landed
    EXPECT_EQ(Bar()->txtGold->text, F0(gold0 + good->money));
}

}  // namespace
