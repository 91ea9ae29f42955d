/*
 * Drives a progress bar, a ping indicator and a scrolling news line through simulated frames and
 * checks what they show. A test builds objects in the fixture's world, sets the widget's public
 * fields and calls Step, so expected values follow from the frame count times dt. The indicator
 * and the news runner are built on inactive objects and activated once their fields are set.
 */
#include <memory>

#include "WidgetFixture.h"
#include "framework/NimbProgressBar.h"
#include "framework/NimbTextRun.h"
#include "framework/NimbWifi.h"
#include "ui/Animator.h"
#include "ui/Image.h"

using namespace zavrik;
using namespace zavrik::test;

TEST_F(WidgetFixture, ProgressBarShowsPercentAndFakesTheRest) {
    dt = 0.125f;
    GameObject* g = world.CreateObject("bar");
    auto* bar = g->AddComponent<NimbProgressBar>();
    auto* fill = world.CreateObject("fill", g)->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    bar->imgProgress = fill;
    bar->txtProgress = Label("txt", g);

    bar->SetProgress(40);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.4f);
    EXPECT_EQ(bar->txtProgress->text, "40%");
    // The text rounds a half upwards; rounding halves to even would give 12 here.
    bar->SetProgress(12.5f);
    EXPECT_EQ(bar->txtProgress->text, "13%");

    bar->SetProgress(40);
    bar->RunFakeProgress(5);  // 60 % left at 5 s per bar: 3 s
    // A full bar takes 5 s, so a 0.125 s frame adds 2.5: 12 frames lift 40 to 70, 23 reach 97.5
    // and the 24th lands on 100.
    Step(12);
    EXPECT_NEAR(bar->currentPercent, 70, 1e-3f);
    Step(11);
    EXPECT_LT(bar->currentPercent, 100);
    Step(1);
    EXPECT_FLOAT_EQ(bar->currentPercent, 100);
    EXPECT_EQ(bar->txtProgress->text, "100%");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);

    // A full bar starts again from 99; a new run replaces the old; a stop freezes it.
    bar->RunFakeProgress(10);
    EXPECT_FLOAT_EQ(bar->currentPercent, 99);
    bar->SetProgress(0);
    bar->RunFakeProgress(4);
    Step(8);
    EXPECT_NEAR(bar->currentPercent, 25, 1e-3f);
    bar->StopFakeProgress();
    Step(8);
    EXPECT_NEAR(bar->currentPercent, 25, 1e-3f);
}

TEST_F(WidgetFixture, WifiIndicatorTable) {
    GameObject* g = Inactive("wifi");
    auto* wifi = g->AddComponent<NimbWifi>();
    wifi->imgWifi = world.CreateObject("img", g)->AddComponent<Image>();
    wifi->txtWifi = Label("txt", g);
    GameObject* warn = world.CreateObject("warn", g);
    wifi->goWifiBadNotify = warn;
    wifi->sprWifis = {"ui/wifi_good", "ui/wifi_bad"};
    wifi->valueGood = 100;
    wifi->valueBad = 300;
    wifi->valueChangeImage = 250;
    wifi->cGood = {0, 1, 0, 1};
    wifi->cBad = {1, 0, 0, 1};
    g->SetActive(true);
    Step();  // first run clears the look
    // The cleared look uses valueGood as its reading, hence 100ms.
    EXPECT_EQ(wifi->txtWifi->text, "100ms");
    EXPECT_FALSE(warn->activeSelf());
    EXPECT_EQ(wifi->imgWifi->spriteName(), "ui/wifi_good");

    // The colour share is (value - 100) / (300 - 100), clamped to 0..1: 200.4 gives 0.502 and 900
    // stays at 1. Sprite and warning follow valueChangeImage instead and switch at exactly 250,
    // while the colour is still a quarter good.
    struct Case {
        float value;
        const char* text;
        float t;  // share of the bad colour
        bool bad;
    } cases[] = {{40, "40ms", 0, false},      {100, "100ms", 0, false}, {200.4f, "200ms", 0.502f, false},
                 {250, "250ms", 0.75f, true}, {300, "300ms", 1, true},  {900, "900ms", 1, true}};
    for (const Case& c : cases) {
        wifi->SetValue(c.value);
        EXPECT_EQ(wifi->txtWifi->text, c.text);
        EXPECT_NEAR(wifi->txtWifi->color.r, c.t, 1e-3f) << c.value;
        EXPECT_NEAR(wifi->imgWifi->color.g, 1 - c.t, 1e-3f) << c.value;
        EXPECT_EQ(warn->activeSelf(), c.bad) << c.value;
        EXPECT_EQ(wifi->imgWifi->spriteName(), c.bad ? "ui/wifi_bad" : "ui/wifi_good") << c.value;
    }
    // The last row left the bad look on, so there is a warning to take away.
    wifi->ClearUI();
    EXPECT_EQ(wifi->txtWifi->text, "100ms");
    EXPECT_FALSE(warn->activeSelf());
}

namespace {
// Puts the strip with its label and the runner below the object that goHide switches off. Hiding
// the line therefore deactivates the runner too, and a test that goes on must reactivate hide
// before the next Init.
struct TextRunTest : WidgetFixture {
    GameObject* hide = nullptr;
    NimbTextRun* run = nullptr;
    Text* label = nullptr;
    TextRunTest() {
        dt = 0.125f;
        hide = world.CreateObject("news");
        GameObject* strip = world.CreateObject("strip", hide);
        EnsureRect(strip)->sizeDelta = {400, 40};
        label = Label("txt", strip);
        GameObject* g = Inactive("runner", hide);
        run = g->AddComponent<NimbTextRun>();
        run->rectContain = strip->GetComponent<RectTransform>();
        run->rectText = label->rectTransform();
        run->txtContain = label;
        run->speed = 200;
        run->goHide = hide;
        g->SetActive(true);
    }
    float X() const { return label->gameObject()->transform().localPosition().x; }
};
}  // namespace

TEST_F(TextRunTest, ScrollsAcrossThenLoops) {
    run->Init("Breaking news");
    EXPECT_EQ(label->text, "Breaking news");
    EXPECT_EQ(X(), NimbTextRun::kParkedX);
    world.time().timeScale = 0;  // a paused game still scrolls the line
    Step(8);
    float width = label->preferredWidth();
    // Half the text plus half the 400 unit strip plus 50 places the text wholly outside the strip.
    EXPECT_FLOAT_EQ(run->xStart, width / 2 + 200 + 50);
    EXPECT_FLOAT_EQ(run->xEnd, -run->xStart);
    float began = X();
    EXPECT_LE(began, run->xStart);
    EXPECT_GE(began, run->xStart - 200 * dt) << "placed at the start and moving";
    Step(4);  // 0.5 s at 200 units per second
    EXPECT_NEAR(X(), began - 100, 1e-2f);
    // The loop below starts at 0.5 because the four frames above have used that much of the lap.
    float lap = 2 * run->xStart / 200;
    for (float t = 0.5f; t < lap; t += dt) Step();
    Step(2);
    EXPECT_TRUE(run->IsMoving()) << "without hiding it starts over";
    EXPECT_GT(X(), run->xStart - 100);
    EXPECT_TRUE(hide->activeSelf());

    run->Init("");  // ignored text: parked, no new run
    // Staying parked for 2.5 s also shows that the earlier run no longer moves the label.
    Step(20);
    EXPECT_EQ(X(), NimbTextRun::kParkedX);
}

TEST_F(TextRunTest, HidesAtTheEndDirectlyOrThroughTheAnimation) {
    run->isAutoHide = true;
    run->Init("Hi");
    Step(8);
    float lap = 2 * run->xStart / 200;
    // Runs more than one frame beyond a full lap, so the end is passed even if lap is no multiple
    // of dt.
    for (float t = 0; t <= lap + dt; t += dt) Step();
    EXPECT_FALSE(hide->activeSelf());

    // With an animation the "hide" clip plays and its end hides the line.
    hide->SetActive(true);
    auto clips = std::make_shared<AnimatorControllerData>();
    clips->states["hide"].name = "hide";
    clips->states["hide"].duration = 0.25f;
    clips->states["hide"].events.push_back({0.25f, "OnAnimHideDone"});
    auto* anim = run->gameObject()->AddComponent<Animator>();
    anim->SetControllerData(clips);
    run->aminShowHide = anim;
    run->isHaveAnim = true;
    run->Init("Hi");
    Step(8);
    // The old lap still holds because the text is again "Hi" and has the same width.
    for (float t = 0; t <= lap + dt; t += dt) Step();
    EXPECT_EQ(anim->currentState(), "hide");
    Step(3);
    EXPECT_FALSE(hide->activeSelf());
}

TEST_F(TextRunTest, DisablingStopsAndEnablingGoesOn) {
    run->Init("A longer line of news");
    Step(8 + 4);
    float at = X();
    run->gameObject()->SetActive(false);
    Step(8);
    EXPECT_FLOAT_EQ(X(), at);
    run->gameObject()->SetActive(true);
    // The second spent disabled is not made up, and the text goes on from where it stood, not from
    // the start.
    Step(4);
    EXPECT_NEAR(X(), at - 100, 1e-2f);
}
