/*
 * Checks second-by-second timers, one counting down and one counting up, by their text, callbacks
 * and flags. CountDownLiteTest wires a countdown to a label and records its ticks; tests set the
 * seconds, start the count, step frames of 0.1 s and compare. Two clocks matter: Step moves world
 * time, which drives the ticking, while clock.Advance moves the wall clock, which decides how long
 * the application was in the background.
 */
#include <vector>

#include "WidgetFixture.h"
#include "framework/NimbCountDownLite.h"
#include "framework/NimbCountUpLite.h"
#include "framework/NimbLanguage.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
// Keeps what the callbacks report. ticks and tickTimes grow together, so one index means the same
// tick in both. Nothing is cleared between counts, so a test with several counts sees them added
// up.
struct CountDownLiteTest : WidgetFixture {
    Text* label = Label("txtTime");
    NimbCountDownLite* cd = nullptr;
    std::vector<int32_t> ticks;
    std::vector<double> tickTimes;
    int completions = 0;
    double completedAt = -1;

    // Authors the widget on an inactive object, then wakes it.
    void Make(const std::function<void(NimbCountDownLite&)>& author = nullptr) {
        // The author hook runs after the default wiring and before activation, so it can replace
        // callbacks and set fields before the widget wakes.
        GameObject* g = Inactive("countdown");
        cd = g->AddComponent<NimbCountDownLite>();
        cd->txtCountDown = label;
        cd->OnChangeNumber = [this](int32_t s) {
            ticks.push_back(s);
            tickTimes.push_back(world.time().time);
        };
        cd->OnCountDownComplete = [this] {
            ++completions;
            completedAt = world.time().time;
        };
        if (author) author(*cd);
        g->SetActive(true);
    }
};
}  // namespace

TEST_F(CountDownLiteTest, FractionTicksFirstThenEverySecondAndCompletesAtZero) {
    Make();
    cd->SetSeconds(2.3f);
    EXPECT_EQ(label->text, "03");
    EXPECT_TRUE(cd->isCountDone);
    cd->StartCountDown();
    EXPECT_FALSE(cd->isCountDone);
    // The 0.3 s fraction runs off first: two frames are too few, the third ticks to 2, then 1 and
    // 0 follow at 1.3 s and 2.3 s.
    Step(2);
    EXPECT_TRUE(ticks.empty());
    Step(1);
    ASSERT_EQ(ticks, std::vector<int32_t>{2});
    EXPECT_EQ(label->text, "02");
    Step(30);
    ASSERT_EQ(ticks, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_NEAR(tickTimes[0], 0.3, 1e-3);
    EXPECT_NEAR(tickTimes[1], 1.3, 1e-3);
    EXPECT_NEAR(tickTimes[2], 2.3, 1e-3);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(completedAt, 2.3, 1e-3) << "completion comes in the frame that shows 0";
    EXPECT_EQ(label->text, "00");
    EXPECT_TRUE(cd->isCountDone);
    EXPECT_EQ(cd->GetSeconds(), 0.0f);
}

TEST_F(CountDownLiteTest, ZeroCompletesAfterOneSecondAndPauseFreezesTheCount) {
    Make();
    cd->SetSeconds(0);
    cd->StartCountDown();
    // Zero is held for a whole second: nothing after 0.9 s, then the tick and the completion with
    // the tenth frame.
    Step(9);
    EXPECT_EQ(completions, 0);
    Step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ticks, std::vector<int32_t>{0});

    cd->SetSeconds(-4);  // negative counts as 0
    cd->StartCountDown();
    EXPECT_EQ(cd->seconds, 0);
    EXPECT_EQ(label->text, "00");
    Step(10);
    EXPECT_EQ(completions, 2);

    cd->SetSeconds(5);
    cd->StartCountDown();
    world.time().timeScale = 0;
    // These 5 s of frames would use up the whole count if it ran on unscaled time.
    Step(50);
    EXPECT_EQ(label->text, "05");
    EXPECT_FLOAT_EQ(cd->GetSeconds(), 5);
    world.time().timeScale = 1;
    Step(10);
    EXPECT_EQ(label->text, "04");
}

TEST_F(CountDownLiteTest, SpecialColourSwitchesOnceAndSetSecondsRestoresIt) {
    int specials = 0;
    Make([&](NimbCountDownLite& c) {
        c.timeShowSpecial = 10;
        c.OnShowSpecial = [&] { ++specials; };
    });
    cd->SetSeconds(12);
    EXPECT_EQ(label->color, cd->colorNormal);
    cd->StartCountDown();
    Step(10);
    EXPECT_EQ(label->text, "11");
    EXPECT_EQ(label->color, cd->colorNormal);
    // The limit is inclusive: 11 keeps the normal colour and 10 switches it.
    Step(10);
    EXPECT_EQ(label->text, "10");
    EXPECT_EQ(label->color, cd->colorSpecial);
    EXPECT_TRUE(cd->isShowSpecial);
    Step(30);
    EXPECT_EQ(specials, 1);
    // A value above the limit also rearms the callback, which is why 8 can raise it again.
    cd->SetSeconds(30);
    EXPECT_EQ(label->color, cd->colorNormal);
    EXPECT_FALSE(cd->isShowSpecial);
    cd->SetSeconds(8);  // shown inside the range: special at once
    EXPECT_EQ(label->color, cd->colorSpecial);
    EXPECT_EQ(specials, 2);
}

TEST_F(CountDownLiteTest, FormatsThroughTheWidget) {
    std::string error;
    ASSERT_TRUE(NimbLanguage::LoadTable("de", R"({"terms": {"DAY": "Tag", "DAYS": "Tage"}})", error))
        << error;
    ASSERT_TRUE(NimbLanguage::SetLanguage("de"));
    Make([](NimbCountDownLite& c) {
        c.typeCountDown = NimbCountDownType::HOURS;
        c.autoChangeType = true;
        c.showHms = true;
        c.showSecondText = false;
    });
    cd->SetSeconds(5);
    EXPECT_EQ(label->text, "00h 00m 05s");
    // 90061 is 86400 + 3600 + 60 + 1. One day takes the DAY term, two days take DAYS.
    cd->SetSeconds(90061);
    EXPECT_EQ(label->text, "01 tag, 01h 01m 01s");
    cd->SetSeconds(2 * 86400);
    EXPECT_EQ(label->text, "02 tage, 00h 00m 00s");
    // The language is set through static calls, not on the widget, so this also keeps German out
    // of later tests.
    NimbLanguage::Reset();
    cd->SetSeconds(86400);
    EXPECT_EQ(label->text, "01 day, 00h 00m 00s") << "English shows the term itself, lower-cased";
    cd->typeCountDown = NimbCountDownType::SECONDS;
    cd->autoChangeType = false;
    // The seconds pattern alone gives a bare number even with showHms; this switch adds the "s".
    cd->showSecondText = true;
    cd->SetSeconds(42);
    EXPECT_EQ(label->text, "42s");
}

TEST_F(CountDownLiteTest, BackgroundTimeIsDeducted) {
    Make([](NimbCountDownLite& c) { c.reloadAffterPause = true; });
    cd->SetSeconds(100);
    cd->StartCountDown();
    Step(10);
    EXPECT_EQ(label->text, "99");
    world.SendApplicationPause(true);
    // No frame runs while away, so the return itself must take 30 from 99 and refresh the label.
    clock.Advance(30);
    world.SendApplicationPause(false);
    EXPECT_EQ(label->text, "69");
    EXPECT_FALSE(cd->isCountDone);
    Step(10);
    EXPECT_EQ(label->text, "68");

    // Away longer than the time left: done at once on return.
    world.SendApplicationPause(true);
    // 500 s exceeds the 68 left, so the rest is cut to 0 instead of going negative.
    clock.Advance(500);
    world.SendApplicationPause(false);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(label->text, "00");
    Step(30);
    EXPECT_EQ(completions, 1);

    // A finished count ignores the background; so does a widget without the switch.
    world.SendApplicationPause(true);
    clock.Advance(5);
    world.SendApplicationPause(false);
    EXPECT_EQ(completions, 1);
    cd->reloadAffterPause = false;
    cd->SetSeconds(50);
    cd->StartCountDown();
    world.SendApplicationPause(true);
    clock.Advance(20);
    world.SendApplicationPause(false);
    EXPECT_EQ(label->text, "50");
}

TEST_F(CountDownLiteTest, TextOnlyColourAndRestartFromTheCompletion) {
    Make();
    cd->SetSeconds(5);
    cd->StartCountDown();
    cd->ShowTextOnly("Ready", true);
    EXPECT_EQ(label->text, "Ready");
    EXPECT_EQ(label->color, cd->colorSpecial);
    EXPECT_TRUE(cd->isCountDone);
    Step(20);
    EXPECT_EQ(label->text, "Ready") << "the count was stopped";
    cd->ShowTextOnly("Soon", Color{0, 0, 1, 1});
    EXPECT_EQ(label->color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(cd->isShowSpecial);
    cd->SetColor(cd->colorNormal, false);
    EXPECT_FALSE(cd->isShowSpecial);
    cd->SetSeconds(3);
    cd->StartCountDown();
    // Passing true here ends the running count: the 3 s are dropped to 0 and the next 2 s bring no
    // tick.
    cd->SetColor(Color{0, 1, 0, 1}, true);
    EXPECT_EQ(cd->seconds, 0);
    EXPECT_TRUE(cd->isShowSpecial);
    Step(20);
    EXPECT_TRUE(ticks.empty());

    // A completion handler may start the next count (a repeating timer).
    int rounds = 0;
    // The new count must survive the ending of the old one that called this handler. Three rounds
    // of 1 s end at 3 s, and the third call starts nothing, so after 3.5 s the widget is done.
    cd->OnCountDownComplete = [&] {
        if (++rounds < 3) {
            cd->SetSeconds(1);
            cd->StartCountDown();
        }
    };
    cd->SetSeconds(1);
    cd->StartCountDown();
    Step(35);
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(cd->isCountDone);
}

TEST_F(CountDownLiteTest, PauseAndContinueKeepTheExactTime) {
    Make();
    cd->SetSeconds(10);
    cd->StartCountDown();
    Step(25);  // 2.5 s
    cd->PauseCountDown();
    EXPECT_NEAR(cd->GetSeconds(), 7.5f, 1e-3f);
    EXPECT_EQ(label->text, "08");
    Step(20);
    // The half second must survive the pause: from 7.5 s, five frames bring 07, where a restarted
    // second would need ten.
    cd->ContinueCountDown();
    EXPECT_EQ(label->text, "08");
    Step(5);
    EXPECT_EQ(label->text, "07");

    // Started while hidden: it waits, and ticks once shown.
    cd->gameObject()->SetActive(false);
    cd->SetSeconds(3);
    cd->StartCountDown();
    // These 2 s use up none of the 3, because the count begins to run with activation.
    Step(20);
    EXPECT_EQ(label->text, "03");
    cd->gameObject()->SetActive(true);
    Step(10);
    EXPECT_EQ(label->text, "02");
}

// Counting up shows finished seconds, so 2.3 is rounded down where the countdown rounds up.
// Minutes run past 59: 63 s plus 3600 s away is 3663 s, shown as 61:03.
TEST_F(WidgetFixture, CountUpShowsWholeSecondsPassedAndAddsTheBackground) {
    Text* label = Label("txtUp");
    GameObject* g = Inactive("up");
    auto* up = g->AddComponent<NimbCountUpLite>();
    up->txtCountDown = label;
    up->typeCountDown = NimbCountDownType::MINUS;
    g->SetActive(true);
    up->SetSeconds(2.3f);
    EXPECT_EQ(label->text, "00:02");
    up->StartCountUp();
    Step(6);
    EXPECT_EQ(label->text, "00:02");
    Step(1);
    EXPECT_EQ(label->text, "00:03") << "ticks when the third second is reached";
    Step(600);
    EXPECT_EQ(label->text, "01:03");
    world.SendApplicationPause(true);
    clock.Advance(3600);
    world.SendApplicationPause(false);
    EXPECT_EQ(label->text, "61:03");
    up->StopCountUp();
    Step(20);
    EXPECT_EQ(label->text, "61:03");
    EXPECT_TRUE(up->isCountDone);
}

// Away 30 s by the wall clock: with the world stopped (a phone, a hidden window) or with frames
// still running (a platform that keeps stepping), the time away is counted once.
TEST_F(WidgetFixture, TimeAwayCountsOnceWhetherOrNotFramesRanMeanwhile) {
    for (bool framesRan : {false, true}) {
        SCOPED_TRACE(framesRan ? "frames ran while away" : "no frames while away");
        // If frames ran, they have already taken the 30 s from the count, so the return may deduct
        // just the difference, here 0. Counting both would turn 99 into 39.
        auto away = [&] {
            world.SendApplicationPause(true);
            if (framesRan) Step(300);  // 30 s of 0.1 s frames
            clock.Advance(30);
            world.SendApplicationPause(false);
        };
        Text* down = Label("down");
        GameObject* g = Inactive("countdown");
        auto* cd = g->AddComponent<NimbCountDownLite>();
        cd->txtCountDown = down;
        cd->reloadAffterPause = true;
        g->SetActive(true);
        cd->SetSeconds(99);
        cd->StartCountDown();
        Text* upLabel = Label("up");
        GameObject* u = Inactive("up");
        auto* up = u->AddComponent<NimbCountUpLite>();
        up->txtCountDown = upLabel;
        u->SetActive(true);
        up->SetSeconds(0);
        up->StartCountUp();

        away();
        EXPECT_EQ(down->text, "69");
        EXPECT_NEAR(cd->GetSeconds(), 69.0f, 1e-3f);
        EXPECT_EQ(upLabel->text, "30");
        Step(10);
        EXPECT_EQ(down->text, "68");
        EXPECT_EQ(upLabel->text, "31");
        // Clears away this pass's widgets so that the next pass's pause calls do not reach them.
        GameObject::Destroy(g);
        GameObject::Destroy(u);
        Step();
    }
}
