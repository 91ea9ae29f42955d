// The way into the game: the splash scene, the start scene's waits and the game scene after them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/GamePlayController.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/AdjustManager.h"
#include "publisher/AppUtils.h"
#include "publisher/FirebaseManager.h"
#include "publisher/LAdsSimulated.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraSdk.h"
#include "screens/SceneList.h"
#include "screens/SceneStart.h"
#include "screens/SplashScene.h"
#include "screens/StartupProgress.h"
#include "services/FileHelper.h"
#include "services/NimbGameConfig.h"
#include "test_support/TempDir.h"
#include "test_support/UiDriver.h"

using namespace zavrik;
using zavrik::test::StepFor;

namespace {

// The start-up services without the game's content: the profile store (on an object that may be
// switched on late, as a slow profile), the configuration, advertising on the simulated network
// with the layers it shows its advertisements on, and the scene list with a stand-in game scene.
struct StartWorld {
    TempDir dir;
    World world{5};
    GameObject* services = nullptr;
    int gameSceneLoads = 0;

    explicit StartWorld(bool profileLater = false) {
        FileHelper::SetDataFolder(dir.path);
        world.resources() = Resources(Resources::DiscoverRoots());
        world.Get<NimbGameConfig>().Init(world);
        world.Emplace<Tovra::TovraConfig>(Tovra::SimulatedAdNetwork::Units());
        Tovra::SimulatedAdNetwork::Install(world);
        if (NimbLayerController* lc = NimbLayerController::Create())
            world.DontDestroyOnLoad(lc->gameObject());
        services = world.CreateObject("Services");
        world.DontDestroyOnLoad(services);
        if (profileLater) services->SetActive(false);
        services->AddComponent<DatabaseController>();
        SceneList& scenes = world.Get<SceneList>();
        scenes.Add("Splash", SplashScene::Build);
        scenes.Add("Start", SceneStart::Build);
        scenes.Add("GamePlay", [this](World& w, std::string&) {
            ++gameSceneLoads;
            w.CreateObject("GameSceneRoot");
            return true;
        });
    }
    SceneList& scenes() { return world.Get<SceneList>(); }
};

}  // namespace

// The start scene's bar is a fixed 2 s animation; the scene change waits for a profile that takes
// 5 s, then happens once, and the start scene's objects go while the kept services stay.
TEST(StartScenes, TheBarIsFullAfterTwoSecondsWhileTheSceneChangeWaitsForASlowProfile) {
    StartWorld sw(/*profileLater=*/true);
    Tovra::TovraSdk::isInitialized() = true;
    ASSERT_TRUE(sw.scenes().Load("Start"));
    auto* start = sw.world.FindObjectOfType<SceneStart>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->imgProgress, nullptr);
    StepFor(sw.world, 1.0f);
    EXPECT_NEAR(start->imgProgress->fillAmount(), 0.5f, 0.02f);
    StepFor(sw.world, 1.05f);
    EXPECT_EQ(start->imgProgress->fillAmount(), 1.0f);
    EXPECT_FALSE(start->Done());
    StepFor(sw.world, 2.95f);  // 5 s in: the profile is still loading
    EXPECT_EQ(sw.gameSceneLoads, 0);
    EXPECT_EQ(sw.scenes().current(), "Start");
    sw.services->SetActive(true);  // the profile store starts and reads "user.dino"
    StepFor(sw.world, 0.1f);
    EXPECT_EQ(sw.gameSceneLoads, 1);
    EXPECT_EQ(sw.scenes().current(), "GamePlay");
    EXPECT_EQ(sw.world.FindObjectOfType<SceneStart>(), nullptr);
    EXPECT_NE(sw.world.Find("GameSceneRoot"), nullptr);
    ASSERT_NE(sw.world.Find<DatabaseController>(), nullptr);
    EXPECT_TRUE(sw.world.Find<DatabaseController>()->IsLoaded());
    EXPECT_TRUE(sw.world.Get<StartupProgress>().waitsDone.has_value());
}

// Each of the start scene's waits holds the scene change on its own.
TEST(StartScenes, EachWaitHoldsTheGameScene) {
    struct Case {
        const char* name;
        bool configReady, publisherReady;
    };
    for (Case c : {Case{"configuration", false, true}, Case{"publisher", true, false}}) {
        SCOPED_TRACE(c.name);
        StartWorld sw;
        sw.world.Get<NimbGameConfig>()._isInitialized = c.configReady;
        Tovra::TovraSdk::isInitialized() = c.publisherReady;
        ASSERT_TRUE(sw.scenes().Load("Start"));
        StepFor(sw.world, 3);
        EXPECT_EQ(sw.gameSceneLoads, 0);
        sw.world.Get<NimbGameConfig>()._isInitialized = true;
        Tovra::TovraSdk::isInitialized() = true;
        StepFor(sw.world, 0.1f);
        EXPECT_EQ(sw.gameSceneLoads, 1);
    }
}

// The splash waits its 3 s of game time while the publisher starts, then the start scene follows,
// which hands the advertising layer today's rewarded count.
TEST(StartScenes, TheSplashStartsThePublisherAndLeadsToTheStartSceneAfterThreeSeconds) {
    StartWorld sw;
    ASSERT_TRUE(sw.scenes().Load("Splash"));
    auto* splash = sw.world.FindObjectOfType<SplashScene>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->timeLoading, 3.0f);
    sw.world.Step(1.0f / 60);
    EXPECT_TRUE(Tovra::TovraSdk::isInitialized());
    EXPECT_NE(sw.world.Get<PreferenceStore>().GetString(Tovra::TovraSdk::kPrefTimeFirstOpen, "0"), "0");
    StepFor(sw.world, 2.9f);
    EXPECT_EQ(sw.scenes().current(), "Splash");
    StepFor(sw.world, 0.15f);
    EXPECT_EQ(sw.scenes().current(), "Start");
    EXPECT_EQ(sw.world.FindObjectOfType<SplashScene>(), nullptr);
    StepFor(sw.world, 0.1f);
    EXPECT_EQ(sw.gameSceneLoads, 1);
    Tovra::TovraAdsSdk::SetCountRewardAds(3);
    EXPECT_EQ(sw.world.Find<DatabaseController>()->GetQuestCountToday(false), 3)
        << "the profile reads today's rewarded count from the advertising layer";
}

// A publisher start with a step that fails (a stored first-open time that is not a number, no
// attribution token) does not stop the game: the other services start and the start scene goes on.
TEST(StartScenes, AFailedPublisherStartLetsTheGameGoOn) {
    StartWorld sw;
    sw.world.Get<PreferenceStore>().SetString(Tovra::TovraSdk::kPrefTimeFirstOpen, "yesterday");
    ASSERT_TRUE(sw.scenes().Load("Splash"));
    StepFor(sw.world, 3.3f);
    EXPECT_TRUE(Tovra::TovraSdk::isInitialized());
    EXPECT_NE(Tovra::TovraAdsSdk::s_adsManager(), nullptr) << "advertising started after the failed steps";
    EXPECT_TRUE(Tovra::FirebaseManager::firebaseInitialized());
    EXPECT_FALSE(Tovra::AdjustManager::IsStarted());
    EXPECT_EQ(sw.gameSceneLoads, 1);
    EXPECT_EQ(sw.world.Get<PreferenceStore>().GetString(Tovra::TovraSdk::kPrefTimeFirstOpen, ""), "yesterday")
        << "nothing saved is overwritten";
}

// The developer switch: the start scene turns advertising off instead of offering the app-open one.
TEST(StartScenes, TheDeveloperSwitchTurnsAdvertisingOff) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "player");
        StartWorld sw;
        sw.world.Get<NimbGameConfig>().isDeveloper = developer;
        Tovra::TovraSdk::isInitialized() = true;
        Tovra::TovraSdk::timeFirstOpen() = Tovra::AppUtils::CurrentTimeSeconds() - 100000;
        ASSERT_TRUE(sw.scenes().Load("Start"));
        StepFor(sw.world, 0.2f);
        ASSERT_EQ(sw.gameSceneLoads, 1);
        EXPECT_EQ(Tovra::TovraAdsSdk::IsBannerOKToShow(), !developer);
    }
    AppOptions o;
    int code = 0;
    std::ostringstream err;
    const char* argv[] = {"zavrik", "--developer"};
    ASSERT_TRUE(ParseAppOptions(2, const_cast<char**>(argv), o, code, err)) << err.str();
    EXPECT_TRUE(o.developer);
}

// A developer build never shows the app-open advertisement that loads during the splash; a
// player's first start does.
TEST(StartScenes, ADeveloperSplashShowsNoAppOpenAdvertisement) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "player");
        StartWorld sw;
        sw.world.Get<NimbGameConfig>().isDeveloper = developer;
        ASSERT_TRUE(sw.scenes().Load("Splash"));
        StepFor(sw.world, 2.0f);
        auto* ad = sw.world.FindObjectOfType<Tovra::LAdsSimulated>();
        EXPECT_EQ(ad != nullptr && ad->gameObject()->activeInHierarchy(), !developer);
    }
}

// The game as it starts without options: splash, start scene, then the game scene "GamePlay" with
// its controller; the services made at boot survive both scene changes.
TEST(StartScenes, TheDefaultPathIsSplashThenStartThenTheGameScene) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.frames = 60 * 4;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    World& w = session.world();
    EXPECT_NE(w.FindObjectOfType<SplashScene>(), nullptr);
    EXPECT_EQ(w.Find<GamePlayController>(), nullptr);
    DatabaseController* db = w.Find<DatabaseController>();
    session.Run();
    EXPECT_EQ(w.Get<SceneList>().current(), "GamePlay");
    EXPECT_EQ(w.FindObjectOfType<SplashScene>(), nullptr);
    EXPECT_EQ(w.FindObjectOfType<SceneStart>(), nullptr);
    auto* gc = w.Find<GamePlayController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->Ready());
    EXPECT_EQ(w.Find<DatabaseController>(), db);
    EXPECT_TRUE(Tovra::TovraSdk::isInitialized());
}
