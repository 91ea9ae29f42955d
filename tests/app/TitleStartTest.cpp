// The way a person starts a run: the Play button over the title.
#include <gtest/gtest.h>

#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "app/Views.h"
#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"
#include "screens/LGamePlay.h"
#include "test_support/TempDir.h"
#include "test_support/UiDriver.h"

using namespace zavrik;
using namespace zavrik::test;

TEST(TitleStart, ThePlayButtonReplacesTheTitleWithARunUnderTheRunScreen) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    World& w = session.world();
    // The title's layer is looked up by name, so the world first runs for half a second of game
    // time to let it appear.
    StepFor(w, 0.5f);
    NimbLayer* start = NimbLayerController::Instance()->GetLayer("LTitleStart");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(ClickButton(start, "btPlay"));
    // The click need not take effect at once: the title view and the game controller are checked
    // after a further 0.8 s of steps.
    StepFor(w, 0.8f);
    EXPECT_EQ(w.FindObjectOfType<TitleView>(), nullptr);
    GamePlayController* gc = w.Find<GamePlayController>();
    ASSERT_NE(gc, nullptr);
    // The new scene opens with the lucky spin in front of the run. Asserting the click makes a
    // missing button fail here instead of as a false isPlaying below.
    ASSERT_TRUE(ClickButton(NimbLayerController::Instance()->GetLayer("LLuckySpin"), "btNoThank"));
    StepFor(w, 0.2f);
    EXPECT_TRUE(gc->isPlaying);  // the spin declined: the run starts at the stage's level
    EXPECT_NE(NimbLayerController::Instance()->GetLayer<LGamePlay>(), nullptr);
}
