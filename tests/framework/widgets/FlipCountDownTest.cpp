/*
 * Tests timers whose digits sit on flip cards, from a single card up to an hours, minutes and
 * seconds display. FlipTest builds the cards in pairs and reads the digits back from txt1. A timer
 * gets its pairs and its seconds and is stepped in frames of 0.1 s; a tick hands new numbers to
 * the cards, which flip when the number differs. Time in the background is measured by the wall
 * clock, which clock.Advance moves apart from the frames.
 */
#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "framework/NimbClock.h"
#include "framework/NimbClockItem.h"
#include "framework/NimbCountDown.h"
#include "ui/Animator.h"
#include "ui/Canvas.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct FlipTest : WidgetFixture {
    std::shared_ptr<AnimatorControllerData> flipClips = [] {
        auto d = std::make_shared<AnimatorControllerData>();
        d->states["Change"].name = "Change";
        d->states["Change"].duration = 0.3f;
        return d;
    }();

    NimbClockItem* Card(const std::string& name, GameObject* parent) {
        GameObject* g = world.CreateObject(name, parent);
        auto* card = g->AddComponent<NimbClockItem>();
        card->txt1 = Label("txt1", g);
        card->txt2 = Label("txt2", g);
        card->txt3 = Label("txt3", g);
        auto* anim = g->AddComponent<Animator>();
        anim->SetControllerData(flipClips);
        card->anim = anim;
        return card;
    }
    // The order matters: index 0 is the tens card and index 1 the units card, for the timers as
    // well as for Shown.
    std::vector<Ref<NimbClockItem>> Pair(const std::string& unit, GameObject* parent) {
        return {Ref<NimbClockItem>(Card(unit + "Tens", parent)),
                Ref<NimbClockItem>(Card(unit + "Units", parent))};
    }
    static std::string Shown(const std::vector<Ref<NimbClockItem>>& pair) {
        // txt1 takes the new digit as soon as a flip starts, so the result can be read right after
        // a tick.
        return pair[0]->txt1->text + pair[1]->txt1->text;
    }
};
}  // namespace

TEST_F(FlipTest, ClockItemShowsAndFlips) {
    NimbClockItem* card = Card("card", nullptr);
    card->SetText(7);
    EXPECT_EQ(card->txt1->text, "7");
    EXPECT_TRUE(card->txt1->gameObject()->activeSelf());
    EXPECT_FALSE(card->txt2->gameObject()->activeSelf());
    EXPECT_FALSE(card->txt3->gameObject()->activeSelf());
    card->StartAminText(7);
    EXPECT_EQ(card->anim->currentState(), "") << "the same number does not flip";
    card->StartAminText(6);
    EXPECT_EQ(card->number, 6);
    // During the flip txt2 carries the old number and txt3 the new one.
    EXPECT_EQ(card->txt2->text, "7");
    EXPECT_EQ(card->txt3->text, "6");
    EXPECT_EQ(card->txt1->text, "6");
    EXPECT_EQ(card->anim->currentState(), "Change");
    card->SetColor(Color{1, 0, 0, 1});
    EXPECT_EQ(card->txt3->color, (Color{1, 0, 0, 1}));

    // The card's speed drives its flip: at 2 the 0.3 s clip is over in 0.15 s.
    card->animSpeed = 2;
    card->StartAminText(5);
    Step();  // 0.1 s
    EXPECT_TRUE(card->anim->isPlaying());
    Step();
    EXPECT_FALSE(card->anim->isPlaying());
}

TEST_F(FlipTest, CardsBorrowAcrossUnitsAndCompleteAtZero) {
    GameObject* g = Inactive("timer");
    auto* cd = g->AddComponent<NimbCountDown>();
    cd->type = NimbCountDownType::HOURS;
    cd->itemHours = Pair("h", g);
    cd->itemMins = Pair("m", g);
    cd->itemSecs = Pair("s", g);
    int done = 0;
    // The first callback is for completion, the second for entering the special range; null leaves
    // one out.
    cd->AddListener([&] { ++done; }, nullptr);
    g->SetActive(true);

    cd->SetSeconds(3725);
    EXPECT_EQ(Shown(cd->itemHours) + ":" + Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "01:02:05");

    cd->SetSeconds(3600.5f);  // rounded up; the fraction comes first
    EXPECT_EQ(Shown(cd->itemSecs), "01");
    cd->StartCountDown();
    // 3600.5 s is shown as 01:00:01. Five frames use up the half second, and a full second later
    // the borrow runs through minutes and hours to 00:59:59.
    Step(5);
    EXPECT_EQ(Shown(cd->itemHours) + ":" + Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "01:00:00");
    Step(10);
    EXPECT_EQ(Shown(cd->itemHours) + ":" + Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "00:59:59");
    EXPECT_EQ(cd->itemHours[1]->anim->currentState(), "Change") << "every changed card flips";
    EXPECT_TRUE(cd->isCounDown);

    // Replaces the count that is still running, so the two seconds start afresh and end with frame
    // 20.
    cd->SetSeconds(2);
    cd->StartCountDown();
    Step(19);
    EXPECT_EQ(done, 0);
    Step(1);
    EXPECT_EQ(Shown(cd->itemSecs), "00");
    EXPECT_EQ(done, 1) << "completion comes with the tick that shows zero";
    EXPECT_TRUE(cd->isCountDone);
    EXPECT_FALSE(cd->isCounDown);
}

TEST_F(FlipTest, LargestUnitKeepsTheTimeAboveIt) {
    GameObject* g = Inactive("timer");
    auto* cd = g->AddComponent<NimbCountDown>();
    cd->type = NimbCountDownType::MINUS;
    cd->itemMins = Pair("m", g);
    cd->itemSecs = Pair("s", g);
    g->SetActive(true);
    // 7201 s with MINUS as the largest unit is 120 minutes and 1 second. The tens card shows 12
    // and the units card 0; two seconds later 7199 s reads 119:59.
    cd->SetSeconds(2 * 3600 + 1);
    EXPECT_EQ(cd->minus, 120);
    EXPECT_EQ(Shown(cd->itemMins), "120") << "the tens card carries every digit but the last";
    cd->StartCountDown();
    Step(20);
    EXPECT_EQ(Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "119:59");
    EXPECT_FALSE(cd->isCountDone);
}

TEST_F(FlipTest, SpecialColourAndGroupFadeNearTheEnd) {
    GameObject* g = Inactive("timer");
    auto* cd = g->AddComponent<NimbCountDown>();
    cd->type = NimbCountDownType::SECONDS;
    cd->itemSecs = Pair("s", g);
    // The limits differ so that the effects can be told apart: at 3 the colour changes while the
    // group is still hidden, at 2 the fade begins.
    cd->timeShowSpecial = 3;
    cd->timeShowCanvas = 2;
    auto* group = g->AddComponent<CanvasGroup>();
    cd->canvasGroup = group;
    int specials = 0;
    cd->AddListener(nullptr, [&] { ++specials; });
    g->SetActive(true);

    cd->SetSeconds(5);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(cd->itemSecs[0]->txt1->color, cd->colorNormal);
    cd->StartCountDown();
    Step(20);
    EXPECT_EQ(Shown(cd->itemSecs), "03");
    EXPECT_EQ(specials, 1);
    EXPECT_EQ(cd->itemSecs[1]->txt1->color, cd->colorSpecial);
    EXPECT_EQ(group->alpha, 0.0f);
    Step(10);
    EXPECT_EQ(Shown(cd->itemSecs), "02");
    Step(3);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "faded in over 0.25 s";
    EXPECT_EQ(specials, 1);

    // No tick crosses a limit here, so SetSeconds itself has to apply both looks, the alpha at
    // once and without a fade.
    cd->SetSeconds(1);  // already inside both ranges
    EXPECT_TRUE(cd->isShowSpecial);
    EXPECT_EQ(group->alpha, 1.0f);
    cd->SetSeconds(60);
    EXPECT_EQ(cd->itemSecs[0]->txt1->color, cd->colorNormal);
}

TEST_F(FlipTest, BackgroundResumesOrCompletes) {
    GameObject* g = Inactive("timer");
    auto* cd = g->AddComponent<NimbCountDown>();
    cd->type = NimbCountDownType::MINUS;
    cd->itemMins = Pair("m", g);
    cd->itemSecs = Pair("s", g);
    int done = 0;
    cd->OnCountDownComplete.AddListener([&] { ++done; });
    g->SetActive(true);
    cd->SetSeconds(600);
    cd->StartCountDown();
    Step(10);
    world.SendApplicationPause(true);
    // 600 - 1 - 90 leaves 509 s, shown as 08:29. Unlike the Lite countdown, this one needs no
    // switch set for it.
    clock.Advance(90);
    world.SendApplicationPause(false);
    EXPECT_EQ(Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "08:29");
    EXPECT_TRUE(cd->isCounDown);
    world.SendApplicationPause(true);
    // An hour exceeds what is left, so the return itself shows 00:00 and completes.
    clock.Advance(3600);
    world.SendApplicationPause(false);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "00:00");
    world.SendApplicationPause(true);
    clock.Advance(10);
    world.SendApplicationPause(false);
    EXPECT_EQ(done, 1) << "a finished countdown ignores the background";

    // Frames that kept running while away took their part of the time away: it counts once.
    cd->SetSeconds(600);
    cd->StartCountDown();
    world.SendApplicationPause(true);
    // The frames have already counted these 90 s, leaving 510 s or 08:30; deducting the time away
    // again would give 07:00.
    Step(900);  // 90 s of frames
    clock.Advance(90);
    world.SendApplicationPause(false);
    EXPECT_EQ(Shown(cd->itemMins) + ":" + Shown(cd->itemSecs), "08:30");
    // A return without a departure (a widget that only saw the return) deducts nothing.
    GameObject* late = Inactive("late");
    auto* fresh = late->AddComponent<NimbCountDown>();
    fresh->type = NimbCountDownType::SECONDS;
    fresh->itemSecs = Pair("x", late);
    late->SetActive(true);
    fresh->SetSeconds(50);
    fresh->StartCountDown();
    // With no recorded departure there is no span to measure, so the 50 s stay and the count goes
    // on.
    world.SendApplicationPause(false);
    EXPECT_EQ(fresh->TotalSeconds(), 50);
    EXPECT_TRUE(fresh->isCounDown);
}

TEST_F(FlipTest, ClockCountsDownToZeroAndStops) {
    GameObject* g = world.CreateObject("clock");
    auto* clockWidget = g->AddComponent<NimbClock>();
    clockWidget->itemMins = Pair("m", g);
    clockWidget->itemSecs = Pair("s", g);
    // Shows the time and also starts the count, with no separate start call, so the pairs have to
    // be in place before it.
    clockWidget->Setup(61);
    EXPECT_EQ(Shown(clockWidget->itemMins) + ":" + Shown(clockWidget->itemSecs), "01:01");
    Step(10);
    EXPECT_EQ(Shown(clockWidget->itemMins) + ":" + Shown(clockWidget->itemSecs), "01:00");
    Step(10);
    EXPECT_EQ(Shown(clockWidget->itemMins) + ":" + Shown(clockWidget->itemSecs), "00:59");
    // 60 s outlast the 59 left. countdown ends at -1, one below the last shown 0, and no routine
    // is left running.
    Step(600);
    EXPECT_EQ(Shown(clockWidget->itemMins) + ":" + Shown(clockWidget->itemSecs), "00:00");
    EXPECT_EQ(clockWidget->countdown, -1);
    EXPECT_EQ(g->GetComponent<NimbClock>()->RunningRoutineCount(), 0u);
}
