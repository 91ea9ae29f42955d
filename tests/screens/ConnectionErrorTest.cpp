// The connectivity check of the run and the no-connection screen it opens.
#include "ScreensFixture.h"
#include "framework/LPopup.h"
#include "screens/LConnectionError.h"
#include "screens/ScreenActions.h"
#include "services/NimbGameConfig.h"
#include "test_support/FakeNetworkManager.h"
#include "ui/Canvas.h"

using namespace zavrik;
using namespace zavrik::test;
using zavrik::testing::FakeNetworkManager;

namespace {

struct ConnectionTest : ScreensTest {
    FakeNetworkManager network;
    ConnectionTest() {
        world.Provide<NimbNetworkManager>(&network);
        InstallAge(600);
    }
    ~ConnectionTest() override { world.Withdraw<NimbNetworkManager>(&network); }
    void InstallAge(int64_t seconds) {
        auto& config = world.Get<NimbGameConfig>();
        config._timeInstall = config.SecondsSinceInstall(world) + config._timeInstall - seconds;
    }
    LConnectionError* Screen() const { return Open<LConnectionError>(); }
};

// When the run asks, and what it does with the answer.
TEST_F(ConnectionTest, TheRunChecksOnlyWhenAllowedAndOpensTheScreenOnADisabledNetworkCard) {
    struct Case {
        const char* name;
        bool checkInternet;
        int64_t installAge;
        ConnectionResult answer;
        bool asks, opens;
    };
    const Case cases[] = {
        {"disabled card", true, 600, ConnectionResult::NetorkCardDisabled, true, true},
        {"working", true, 600, ConnectionResult::Working, true, false},
        {"site unreachable", true, 600, ConnectionResult::CannotReachWebsite, true, false},
        {"switched off", false, 600, ConnectionResult::NetorkCardDisabled, false, false},
        {"fresh install", true, 120, ConnectionResult::NetorkCardDisabled, false, false},
        {"just past the grace", true, 121, ConnectionResult::NetorkCardDisabled, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Get<NimbRemoteConfig>().checkInternet = c.checkInternet;
        InstallAge(c.installAge);
        network.checks = 0;
        gc.CheckNetwork();
        EXPECT_EQ(network.checks, c.asks ? 1 : 0);
        EXPECT_EQ(gc.networkChecking, c.asks);
        gc.CheckNetwork();  // a check in flight is not repeated
        EXPECT_EQ(network.checks, c.asks ? 1 : 0);
        network.Answer(c.answer);
        EXPECT_FALSE(gc.networkChecking);
        Settle(0.1f);
        EXPECT_EQ(Screen() != nullptr, c.opens);
        if (Screen()) {
            network.checks = 0;
            network.autoAnswer = ConnectionResult::NetorkCardDisabled;
            gc.CheckNetwork();  // the screen is the current layer: no second one
            EXPECT_EQ(network.checks, 0);
            network.autoAnswer = ConnectionResult::Working;
            Settle(1.2f);  // the screen's own check finds the network back
            network.autoAnswer.reset();
            ASSERT_EQ(Screen(), nullptr);
        }
    }
}

// The screen pauses the run, asks again every real second with one check at a time, stays while
// the card is off and closes on any other answer, giving the run back.
TEST_F(ConnectionTest, TheScreenPausesPollsEverySecondAndClosesWhenTheNetworkReturns) {
    StartRun();
    lc->ShowLayer("LConnectionError");
    LConnectionError* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(screen->txtTitle->text, screens::Tr("NO INTERNET"));
    Settle(0.9f);
    EXPECT_EQ(network.checks, 0);
    Settle(0.2f);
    EXPECT_EQ(network.checks, 1);
    EXPECT_TRUE(screen->networkChecking);
    Settle(2.0f);
    EXPECT_EQ(network.checks, 1) << "no new check while one is in flight";
    network.Answer(ConnectionResult::NetorkCardDisabled);
    EXPECT_NE(Screen(), nullptr);
    Settle(1.05f);
    EXPECT_EQ(network.checks, 2);
    network.Answer(ConnectionResult::CannotReachWebsite);
    Settle(0.1f);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(gc.isPlaying);
    Settle(2.0f);
    EXPECT_EQ(network.checks, 2) << "the polling ended with the screen";
}

// An answer that comes after the screen was closed by something else changes nothing: the layer
// opened after it stays, and the run is not paused again.
TEST_F(ConnectionTest, ALateAnswerAfterTheScreenClosedChangesNothing) {
    lc->ShowLayer("LConnectionError");
    Settle(1.1f);
    ASSERT_EQ(network.Pending(), 1u);
    lc->HideLayer("LConnectionError");
    Settle(0.1f);
    ASSERT_EQ(Screen(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
    NimbLayer* popup = LPopup::OpenPopup("Zavrik", "A message", "OK", "", nullptr, true, false);
    ASSERT_NE(popup, nullptr);
    Settle(0.5f);
    network.Answer(ConnectionResult::Working);
    Settle(0.5f);
    EXPECT_NE(lc->GetLayer("LPopup"), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(network.checks, 1);
}

// It draws above every other layer, popups included.
TEST_F(ConnectionTest, TheScreenDrawsAboveEveryLayer) {
    auto* below = lc->ShowLayer("LGamePlay");
    ASSERT_NE(below, nullptr);
    lc->ShowLayer("LConnectionError");
    Settle(0.1f);
    NimbLayer* above = LPopup::OpenPopup("Zavrik", "A message", "OK", "", nullptr, true, false);
    ASSERT_NE(above, nullptr);
    Canvas* mine = Screen()->canvas.Get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
    EXPECT_GT(mine->DrawLayer(), below->canvas->DrawLayer());
    EXPECT_GT(mine->DrawLayer(), above->canvas->DrawLayer());
}

// The device's own check answers once, from the kernel's list of interfaces.
TEST(NimbNetworkManagerDevice, AnswersOnceFromTheInterfaceList) {
    NimbNetworkManager device;  // no sites: the device alone answers
    int answers = 0;
    ConnectionResult got{};
    device.CheckConnection([&](ConnectionResult r) {
        ++answers;
        got = r;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(got, NimbNetworkManager::AnyInterfaceUp() ? ConnectionResult::Working
                                                        : ConnectionResult::NetorkCardDisabled);
}

}  // namespace
