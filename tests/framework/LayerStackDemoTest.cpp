// A tour of the screen framework, driven like a player would: open a stack of screens, answer a
// popup, raise toasts while the game is paused, close everything and tear the world down. Run under
// AddressSanitizer it also shows that nothing leaks or dangles on the way.

#include "FrameworkFixture.h"
#include "framework/LPopup.h"
#include "framework/NimbNotifyController.h"
#include "ui/Canvas.h"

using namespace zavrik;
using namespace zavrik::test;

TEST_F(FrameworkFixture, LayerStackDemo) {
    // Screens stack on the bottom stack; a bar lives on the top stack; a mini game in the middle.
    RecordingLayer* menu = Show("LMenu");
    RecordingLayer* bar = Show("LTopBar");
    RecordingLayer* shop = Show("LSlideA");
    RecordingLayer* reward = Show("LReward");
    ASSERT_TRUE(menu && bar && shop && reward);
    StepFor(world, 1);
    EXPECT_EQ(controller->Layers(Position::Bootom).size(), 3u);

    // The frame's draw list holds every visible canvas, each above the world, bar above the screens.
    DrawList list;
    world.BuildDrawList(list);
    list.Sort();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_GE(list.commands.front().layer, 1);
    EXPECT_EQ(list.commands.back().layer, bar->canvas->DrawLayer());

    // A question, answered through the real pointer path.
    bool answer = false;
    LPopup* ask = LPopup::OpenPopup(
        "Reset", "Start over?", "Yes", "No", [&](bool ok) { answer = ok; }, true, false);
    ASSERT_NE(ask, nullptr);
    StepFor(world, 0.5f);
    EXPECT_FALSE(ClickButton(reward, "btClose")) << "the popup covers the screens below";
    EXPECT_TRUE(ClickButton(ask, "btOk"));
    EXPECT_TRUE(answer);

    // Toasts keep moving while the game is paused.
    world.time().timeScale = 0;
    auto* notify = NimbNotifyController::Instance();
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
    notify->AddNotify("Ads are loading, Please try again!", TypeNotify::Error);
    StepFor(world, 1);

    // Close the screens one by one with their own buttons, back down to the menu.
    EXPECT_TRUE(ClickButton(reward, "btClose"));
    StepFor(world, 0.5f);
    EXPECT_TRUE(ClickButton(shop, "btClose"));
    StepFor(world, 1);
    EXPECT_EQ(controller->GetCurrentLayer(Position::Bootom), menu);
    EXPECT_TRUE(InputOn(menu));

    // Open them again from the cache, then reset everything at once.
    EXPECT_EQ(Show("LSlideA"), shop);
    EXPECT_EQ(Show("LReward"), reward);
    Show("LMini");
    StepFor(world, 6);
    controller->HideAllLayer();
    StepFor(world, 1);
    for (auto p : {Position::Bootom, Position::Middle, Position::Top})
        EXPECT_TRUE(controller->Layers(p).empty());
    for (auto& t : notify->notis) EXPECT_FALSE(t->gameObject()->activeSelf()) << "every toast has left";
}
