// The blind-box screens through their buttons: buying packs (gold, and the day's advertisement
// plays across a day change of the wall clock), the wish rows, a board played to its end, the
// continue offer and the results' three ways out.
#include <cmath>

#include "ScreensFixture.h"
#include "engine/DateTime.h"
#include "screens/BlindBoxRules.h"
#include "screens/LBlindBox.h"
#include "screens/LBlindBoxOver.h"
#include "screens/LBlindBoxPopup.h"
#include "screens/LBlindBoxSelected.h"
#include "screens/LBlindBoxWish.h"
#include "screens/ScreenActions.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr const char* kAdsOver = "Today's ads views are over. Please come back tomorrow.";

// Each test starts with no gold and a clock that moves only when told to, so balances and the
// day's plays can be compared with exact numbers.
struct BlindBoxTest : ScreensTest {
    // Nine in the evening, so that three hours later is exactly midnight and the start of the next
    // date.
    ManualClock clock{DateTime::FromParts(2026, 6, 10, 21, 0, 0)};
    const BlindBoxConfig& config = *gc._dataBlindBox;

    BlindBoxTest() {
        world.Provide<IWallClock>(&clock);
        // UpdateGold adds its argument to the balance, so adding the negated balance leaves 0.
        bw.db->UpdateGold(-bw.db->_user.gold);
    }
    // The clock is a member of this fixture, so the world has to give up its pointer before the
    // member is destroyed.
    ~BlindBoxTest() override { world.Withdraw<IWallClock>(&clock); }

    template <typename T>
    T* ShownLayer(const char* name) {
        auto* l = lc->GetLayer<T>();
        // A layer can still be found after it was hidden, so finding it is not enough: it must be
        // active along with its parents and carry the expected key. Otherwise the answer is null.
        return l && l->gameObject()->activeInHierarchy() && l->layerKey == name ? l : nullptr;
    }
    LBlindBoxSelected* Selected() {
        auto* s = lc->ShowLayer<LBlindBoxSelected>("LBlindBoxSelected");
        Settle();
        return s;
    }
    size_t PackIndex(bool ads) {
        for (size_t i = 0; i < config.buyConfig.size(); ++i)
            if (config.buyConfig[i].IsAdsPack() == ads) return i;
        // This records a failure without stopping the test, and index 0 is returned so that the
        // caller still has a value to go on with.
        ADD_FAILURE() << "no such pack";
        return 0;
    }
    ::testing::AssertionResult Buy(LBlindBoxSelected* s, size_t pack) {
        // The result tells only whether the button could be pressed. Whether the purchase went
        // through has to be checked by the caller, after the wait that lets the next screen open.
        auto r = ClickButton(s->uiItems.at(pack)->gameObject(), "btBuy");
        Settle(1.5f);
        return r;
    }
    // Opens the board for `pack` with the first wishable kind through the wish screen.
    LBlindBox* Board(const BuyBlindBoxConfig& pack) {
        auto* wish = lc->ShowLayer<LBlindBoxWish>("LBlindBoxWish");
        // The wish screen is given the pack directly, so no gold or video is spent on the way to
        // the board.
        wish->Init(pack);
        Settle();
        // The row is itself the button, so its own object's name is passed as the button's name.
        EXPECT_TRUE(ClickButton(wish->uiItems.at(0)->gameObject(), wish->uiItems.at(0)->gameObject()->name));
        EXPECT_TRUE(ClickButton(wish, "btSelect"));
        Settle(1.5f);
        return ShownLayer<LBlindBox>("LBlindBox");
    }
    // Presses open until the boxes run out and the continue offer opens.
    LBlindBoxPopup* PlayOut(LBlindBox* b) {
        // At most 400 steps of half a second, or 200 seconds of game time. If the offer has not
        // opened by then the result is null, which the callers assert on.
        for (int i = 0; i < 400 && !ShownLayer<LBlindBoxPopup>("LBlindBoxPopup"); ++i) {
            // Open is pressed only between checks. While the board is scoring its figures the loop
            // just lets time pass.
            if (!b->isChecking) {
                EXPECT_TRUE(ClickButton(b, "btOpen"));
            }
            StepFor(world, 0.5f);
        }
        return ShownLayer<LBlindBoxPopup>("LBlindBoxPopup");
    }
    static int32_t Tallied(const LBlindBox* b) {
        int32_t n = 0;
        for (const BlindBoxCount& c : b->reward) n += c.count;
        return n;
    }
};

TEST_F(BlindBoxTest, AnAdvertisementPackPlaysItsDailyCountAndAgainTheNextDay) {
    const size_t p = PackIndex(true);
    const BuyBlindBoxConfig pack = config.buyConfig[p];
    // The texts and the number of plays below are written for three a day, so another count in the
    // configuration stops the test here.
    ASSERT_EQ(pack.countAdsPerday, 3);
    LBlindBoxSelected* s = Selected();
    EXPECT_EQ(s->uiItems[p]->txtAds->text, "0/3");
    EXPECT_TRUE(Shown(s->uiItems[p]->goAds));
    EXPECT_FALSE(Shown(s->uiItems[p]->goGold));

    // A video that is not earned costs nothing and plays nothing.
    net->ForceRewarded(Outcome::Declined);
    // The press itself works. It is the declined video that keeps the wish screen closed and the
    // count at 0.
    ASSERT_TRUE(Buy(s, p));
    EXPECT_TRUE(Toasted(screens::kAdsLoading));
    EXPECT_FALSE(ShownLayer<LBlindBoxWish>("LBlindBoxWish"));
    EXPECT_EQ(bw.db->GetBlindBoxPlayAdsCountByID(pack.id), 0);

    net->ForceRewarded(Outcome::Granted);
    // Each wish screen is closed again without starting a board, and the play is still counted: it
    // is used up when the video is earned.
    for (int play = 1; play <= 3; ++play) {
        ASSERT_TRUE(Buy(s, p)) << play;
        auto* wish = ShownLayer<LBlindBoxWish>("LBlindBoxWish");
        ASSERT_TRUE(wish) << play;
        EXPECT_EQ(bw.db->GetBlindBoxPlayAdsCountByID(pack.id), play);
        ASSERT_TRUE(ClickButton(wish, "btClose"));
        Settle();
        EXPECT_EQ(s->uiItems[p]->txtAds->text, std::to_string(play) + "/3");
    }
    // Three granted videos, three events. The declined one before the loop left none.
    EXPECT_EQ(Events("ad_blindbox_play_" + std::to_string(pack.id)), 3);
    // The video would still be granted here, so it is the daily limit alone that refuses the
    // fourth play.
    ASSERT_TRUE(Buy(s, p));
    EXPECT_TRUE(Toasted(kAdsOver));
    EXPECT_FALSE(ShownLayer<LBlindBoxWish>("LBlindBoxWish"));
    EXPECT_EQ(bw.db->GetBlindBoxPlayAdsCountByID(pack.id), 3);

    // Three hours later it is the next calendar day.
    clock.Advance(3 * 3600);
    // The screen is hidden and shown again so that its rows are filled in under the new date.
    lc->HideLayer("LBlindBoxSelected");
    s = Selected();
    EXPECT_EQ(s->uiItems[p]->txtAds->text, "0/3");
    ASSERT_TRUE(Buy(s, p));
    EXPECT_TRUE(ShownLayer<LBlindBoxWish>("LBlindBoxWish"));
    // The count starts over with the new day: 1, not 4.
    EXPECT_EQ(bw.db->GetBlindBoxPlayAdsCountByID(pack.id), 1);
}

TEST_F(BlindBoxTest, AGoldPackNeedsItsPriceAndTakesIt) {
    const size_t p = PackIndex(false);
    const BuyBlindBoxConfig pack = config.buyConfig[p];
    LBlindBoxSelected* s = Selected();
    EXPECT_EQ(s->uiItems[p]->txtGold->text, std::to_string(pack.money));
    // One short of the price is refused and must leave the balance untouched. The single gold
    // added further down makes it exactly the price, which is enough and leaves 0.
    bw.db->UpdateGold(pack.money - 1);
    ASSERT_TRUE(Buy(s, p));
    EXPECT_TRUE(Toasted(screens::kNotEnoughGold));
    EXPECT_EQ(bw.db->_user.gold, pack.money - 1);
    EXPECT_FALSE(ShownLayer<LBlindBoxWish>("LBlindBoxWish"));
    bw.db->UpdateGold(1);
    ASSERT_TRUE(Buy(s, p));
    EXPECT_EQ(bw.db->_user.gold, 0);
    EXPECT_TRUE(ShownLayer<LBlindBoxWish>("LBlindBoxWish"));
}

TEST_F(BlindBoxTest, TheWishRowsAreMadeOnceAndOneIsPickedBeforeTheStart) {
    auto* wish = lc->ShowLayer<LBlindBoxWish>("LBlindBoxWish");
    // The second round calls Init on the same layer. The rows must be reused and not added again,
    // and the first round's pick must be forgotten, so the select button starts out disabled both
    // times.
    for (int game = 0; game < 2; ++game) {
        wish->Init(config.buyConfig[0]);
        Settle();
        const size_t kinds = config.GetListSelect().size();
        EXPECT_EQ(wish->uiItems.size(), kinds);
        size_t rows = 0;
        // Only children whose names begin with "wish" are counted, so other objects under the
        // content do not matter.
        for (const auto& c : wish->goContent->children()) rows += c->name.rfind("wish", 0) == 0;
        EXPECT_EQ(rows, kinds) << "game " << game;
        EXPECT_FALSE(wish->btSelect->interactable());
        EXPECT_FALSE(ClickButton(wish, "btSelect"));
        // Picking a second row must move the check mark from the first. Ending on row 0 also fixes
        // the wish that the board is expected to receive below.
        for (size_t pick : {size_t(2), size_t(0)}) {
            ASSERT_TRUE(
                ClickButton(wish->uiItems[pick]->gameObject(), wish->uiItems[pick]->gameObject()->name));
            EXPECT_EQ(wish->selectItem, wish->uiItems[pick]);
            for (size_t i = 0; i < kinds; ++i) EXPECT_EQ(Shown(wish->uiItems[i]->goCheck), i == pick);
        }
        EXPECT_TRUE(wish->btSelect->interactable());
    }
    ASSERT_TRUE(ClickButton(wish, "btSelect"));
    Settle(1.5f);
    auto* board = ShownLayer<LBlindBox>("LBlindBox");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->wishId, config.GetListSelect()[0]->id);
}

// A whole board: every box opened, scored figures tallied, at most 20 on display; the offer times
// out after five seconds into the results, which add the tally to the collection; close pays nothing.
TEST_F(BlindBoxTest, ABoardPlaysOutTimesOutIntoTheResultsAndCloseLeavesTheGold) {
    const BuyBlindBoxConfig& pack = config.buyConfig.back();  // the largest pack
    LBlindBox* b = Board(pack);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->curChest, pack.count);
    EXPECT_EQ(b->ClosedBoxes(), pack.count);
    // The switch has to be on before the press, since it decides whether one press opens the whole
    // pile.
    ASSERT_TRUE(ClickButton(b, "togleAuto"));
    ASSERT_TRUE(b->togleAuto->isOn());
    ASSERT_TRUE(ClickButton(b, "btOpen"));
    EXPECT_EQ(b->curChest, 0) << "the auto switch opens the whole pile";
    EXPECT_TRUE(b->isChecking);
    const int32_t opened = pack.count;
    LBlindBoxPopup* popup = PlayOut(b);
    ASSERT_TRUE(popup);
    // Every figure is either tallied or still waiting on the board.
    int32_t figures = 0;
    // A pooled figure with a configuration has been given a kind. Boxes won while scoring add more
    // figures, so the count may exceed the pack's but never fall below it.
    for (UILBlindBox* f : b->blindBoxPoolItems) figures += f->config != nullptr;
    EXPECT_GE(figures, opened);
    EXPECT_LE(b->blindBoxBoxItems.size(), LBlindBox::kShownScored);
    size_t displayed = 0;
    for (UILBlindBox* f : b->blindBoxBoxItems) displayed += Shown(f->gameObject());
    EXPECT_EQ(displayed, b->blindBoxBoxItems.size());
    // Copied while the board is still open, to be compared with the collection after the results
    // have taken over.
    const std::vector<BlindBoxCount> tally = b->reward;
    const int32_t total = Tallied(b);
    EXPECT_GT(total, 0);
    // Every scored figure beyond the newest 20 has left the display.
    size_t onBoard = 0, active = 0;
    for (UILBlindBox* f : b->blindBoxPoolItems) active += f->gameObject()->activeSelf();
    for (UILBlindBox* f : b->blindBoxItems) onBoard += f->gameObject()->activeSelf();
    ASSERT_GT(total, int32_t(LBlindBox::kShownScored))
        << "the largest pack scores more than the display keeps";
    // Active figures are either still on the board or on display, so taking away the first group
    // leaves exactly the 20 displayed. With 5 on the board, 25 would be active.
    EXPECT_EQ(active - onBoard, LBlindBox::kShownScored);

    const double gold = bw.db->_user.gold;
    // Half a second beyond the countdown, with no button pressed.
    StepFor(world, LBlindBoxPopup::kSeconds + 0.5f);
    EXPECT_FALSE(ShownLayer<LBlindBoxPopup>("LBlindBoxPopup"));
    EXPECT_FALSE(ShownLayer<LBlindBox>("LBlindBox"));
    auto* over = ShownLayer<LBlindBoxOver>("LBlindBoxOver");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->txtTotal->text, "Total: " + std::to_string(total));
    // Equality holds because the collection starts empty in this test, so it now contains this one
    // tally.
    for (const BlindBoxCount& c : tally) EXPECT_EQ(bw.db->GetBlindBoxByID(c.id), c.count) << c.id;
    Settle();
    ASSERT_TRUE(ClickButton(over, "btClose"));
    Settle();
    EXPECT_EQ(bw.db->_user.gold, gold);
}

TEST_F(BlindBoxTest, AGrantedContinueAddsTenBoxesAndAMissingVideoResumesTheCountdown) {
    // A copy, so that the count can be cut to a single box without touching the shared
    // configuration.
    BuyBlindBoxConfig pack = config.buyConfig[0];
    pack.count = 1;
    LBlindBox* b = Board(pack);
    ASSERT_TRUE(b);
    LBlindBoxPopup* popup = PlayOut(b);
    ASSERT_TRUE(popup);
    Settle();
    ASSERT_TRUE(popup);
    // Lets the countdown run a little first. If the failed video restarted it, the time left would
    // then differ from the value noted below.
    StepFor(world, 1);
    net->ForceRewarded(Outcome::NotLoaded);
    const float before = popup->time;
    ASSERT_TRUE(ClickButton(popup, "btViewAds"));
    EXPECT_TRUE(Toasted(screens::kAdsLoading));
    EXPECT_NEAR(popup->time, before - kFrame, 0.05f) << "the countdown goes on from where it stood";
    // The display rounds up, so 3.2 seconds left reads "4".
    EXPECT_EQ(popup->txtTime->text, std::to_string(int(std::ceil(popup->time))));

    net->ForceRewarded(Outcome::Granted);
    const int32_t left = b->curChest;
    ASSERT_TRUE(ClickButton(popup, "btViewAds"));
    Settle();
    EXPECT_FALSE(ShownLayer<LBlindBoxPopup>("LBlindBoxPopup"));
    ASSERT_TRUE(ShownLayer<LBlindBox>("LBlindBox"));
    EXPECT_EQ(b->curChest, left + LBlindBox::kContinueBoxes);
    EXPECT_FALSE(b->isChecking);
    StepFor(world, 1.5f);
    // The added boxes need a moment to appear. After it the closed boxes on the board agree with
    // the counter again.
    EXPECT_EQ(b->ClosedBoxes(), b->curChest);
    // One event for two presses: the video that was not loaded is not counted.
    EXPECT_EQ(Events("ad_revive_blindbox"), 1);
}

TEST_F(BlindBoxTest, ClosingTheBoardMidGameEndsItWithoutPayOrCollection) {
    LBlindBox* b = Board(config.buyConfig[0]);
    ASSERT_TRUE(b);
    ASSERT_TRUE(ClickButton(b, "btOpen"));
    StepFor(world, 1.2f);
    ASSERT_TRUE(ClickButton(b, "btClose"));
    // Long enough for the rest of the scoring and the five-second offer, so a game still running
    // behind the closed board would show itself here.
    StepFor(world, 8);
    EXPECT_FALSE(ShownLayer<LBlindBoxPopup>("LBlindBoxPopup"));
    EXPECT_FALSE(ShownLayer<LBlindBoxOver>("LBlindBoxOver"));
    for (const BlindBoxWishConfig& k : config.wishConfig) EXPECT_EQ(bw.db->GetBlindBoxByID(k.id), 0);
}

TEST_F(BlindBoxTest, TheHelpPausesTheGameBehindIt) {
    LBlindBox* b = Board(config.buyConfig[0]);
    ASSERT_TRUE(b);
    ASSERT_TRUE(ClickButton(b, "btHelp"));
    Settle();
    // Time is stopped while the help is open, and closing it must bring the scale back to 1.
    EXPECT_EQ(world.time().timeScale, 0);
    ASSERT_TRUE(ClickButton(lc->GetLayer("LBlindBoxHelp"), "btClose"));
    Settle();
    EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(BlindBoxTest, TheResultsPayNothingTheGoldOrTwiceTheGold) {
    const int32_t wish = config.GetListSelect()[0]->id;
    std::vector<BlindBoxCount> tally;
    for (const BlindBoxWishConfig& k : config.wishConfig)
        tally.push_back({k.id, k.id == wish ? 2 : 1, false, k.special});
    // The expected gold comes from the same rules the board's results use, so this test checks
    // what the buttons do with the amount, not the amount itself.
    const BlindBoxResults r = ComputeBlindBoxResults(config, tally, wish);
    struct Case {
        const char* button;
        double paid;
        int x2Events;
    };
    for (const Case& c :
         {Case{"btClose", 0, 0}, Case{"btHome", double(r.gold), 0}, Case{"btX2", 2.0 * r.gold, 1}}) {
        // Gold and events carry over from one case to the next, so each case is measured as a
        // difference from its own start.
        const double before = bw.db->_user.gold;
        const int events = Events("ad_x2gold_blindbox");
        auto* over = lc->ShowLayer<LBlindBoxOver>("LBlindBoxOver");
        over->Init(tally, wish);
        Settle();
        EXPECT_EQ(over->txtGold->text, std::to_string(r.gold));
        // Granted in each of the three cases, so it is the button pressed, not the lack of a
        // video, that keeps the first two from doubling.
        net->ForceRewarded(Outcome::Granted);
        ASSERT_TRUE(ClickButton(over, c.button)) << c.button;
        Settle(1.5f);
        EXPECT_EQ(bw.db->_user.gold - before, c.paid) << c.button;
        EXPECT_EQ(Events("ad_x2gold_blindbox") - events, c.x2Events) << c.button;
        EXPECT_FALSE(ShownLayer<LBlindBoxOver>("LBlindBoxOver")) << c.button;
    }
    // Each showing added its tally to the collection.
    EXPECT_EQ(bw.db->GetBlindBoxByID(wish), 6);
}

}  // namespace
