#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/AppPlatform.h"
#include "app/GameBoot.h"
#include "app/GameSession.h"
#include "engine/Files.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/LAdsSimulated.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraSdk.h"
#include "screens/LWidgetDemo.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"
#include "ui/UiSprites.h"

using namespace zavrik;

namespace {

AppOptions Headless(const TempDir& dir, int64_t frames) {
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.dataDir = dir.path;
    return o;
}

}  // namespace

// Two whole games, one after the other in one process: the second sees nothing of the first, and
// nothing of the first is used after it ended (AddressSanitizer checks the last part).
TEST(GameSession, TwoSessionsOneAfterAnotherShareNothing) {
    TempDir dirA, dirB;
    AppOptions a = Headless(dirA, 30), b = Headless(dirB, 30);
    a.layerDemo = true;
    std::string error;
    {
        auto platform = MakeHeadlessPlatform(a);
        GameSession session(a, *platform);
        ASSERT_TRUE(session.Boot(error)) << error;
        session.Run();
        session.world().Get<PreferenceStore>().SetInt("GAME_SOUND_ON", 0);
        EXPECT_EQ(FileHelper::GetDataFolder(), dirA.path);
        EXPECT_NE(session.world().Get<UiSprites>().Find("ui/frame"), nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(dirA.File("user.dino")));
    {
        auto platform = MakeHeadlessPlatform(b);
        GameSession session(b, *platform);
        ASSERT_TRUE(session.Boot(error)) << error;
        EXPECT_EQ(FileHelper::GetDataFolder(), dirB.path);
        EXPECT_EQ(session.world().Get<PreferenceStore>().GetInt("GAME_SOUND_ON", 1), 1)
            << "the second session has its own preferences";
        session.Run();
        std::ostringstream out;
        EXPECT_TRUE(session.Finish(out, error)) << error;
        EXPECT_NE(out.str().find("30 frames"), std::string::npos) << out.str();
        EXPECT_NE(session.world().Get<UiSprites>().Find("ui/frame"), nullptr);
    }
    EXPECT_EQ(World::CurrentOrNull(), nullptr) << "the session's world is gone with it";
}

TEST(GameSession, MissingAssetsAreReportedAsMissingAndABrokenTableAsBroken) {
    TempDir data, assets;
    {
        World world;
        FileHelper::SetDataFolder(data.path);
        world.resources().SetRoots({assets.path});
        std::string error;
        EXPECT_FALSE(BootGame(world, error));
        EXPECT_NE(error.find("missing"), std::string::npos) << error;
        EXPECT_EQ(error.find("broken"), std::string::npos) << error;
        EXPECT_NE(error.find("--assets"), std::string::npos) << error;
    }
    std::filesystem::create_directories(assets.File("data"));
    ASSERT_EQ(files::WriteAtomic(assets.File("data/gameplay.json"), "{\"levelBonus\": "), "");
    World world;
    FileHelper::SetDataFolder(data.path);
    world.resources().SetRoots({assets.path});
    std::string error;
    EXPECT_FALSE(BootGame(world, error));
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("gameplay.json"), std::string::npos) << error;
}

TEST(GameSession, AssetFoldersGivenOnTheCommandLineComeFirst) {
    TempDir assets;
    AppOptions o;
    EXPECT_EQ(GameSession::AssetRoots(o).Roots(), Resources::DiscoverRoots());
    EXPECT_FALSE(Resources::DiscoverRoots().empty()) << "the build tree is found from the test executable";
    o.assetDirs = {assets.path};
    EXPECT_EQ(GameSession::AssetRoots(o).Roots().front(), assets.path);
}

// The boot starts advertising on the simulated network: the first-open time is stamped, the profile
// counts rewarded videos through the advertising layer, and --ads-demo plays one once it has loaded.
TEST(GameSession, TheBootStartsAdvertisingAndTheAdsDemoPlaysARewardedVideo) {
    TempDir dir;
    AppOptions o = Headless(dir, 120);
    o.adsDemo = true;
    std::string error;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    ASSERT_TRUE(session.Boot(error)) << error;
    World& w = session.world();
    EXPECT_TRUE(Tovra::TovraSdk::isInitialized());
    EXPECT_NE(w.Get<PreferenceStore>().GetString(Tovra::TovraSdk::kPrefTimeFirstOpen, "0"), "0");
    session.Run();
    auto* ad = w.FindObjectOfType<Tovra::LAdsSimulated>();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->gameObject()->activeInHierarchy());
    EXPECT_EQ(ad->txtPlacement->text, "UI_AdsDemo");
    Tovra::TovraAdsSdk::SetCountRewardAds(2);
    EXPECT_EQ(DatabaseController::Instance()->GetQuestCountToday(false), 2);
}

// A screen named on the command line opens over the main menu once it shows; a name that is no
// screen is reported and the game goes on.
TEST(GameSession, AScreenNamedOnTheCommandLineOpensOverTheMenu) {
    for (const char* name : {"LRank", "LNoSuchScreen"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        AppOptions o = Headless(dir, 90);
        o.scene = "GamePlay";
        o.openLayer = name;
        std::string error;
        auto platform = MakeHeadlessPlatform(o);
        GameSession session(o, *platform);
        ASSERT_TRUE(session.Boot(error)) << error;
        session.Run();
        NimbLayerController* lc = NimbLayerController::Instance();
        ASSERT_NE(lc, nullptr);
        EXPECT_NE(lc->GetLayer("LMainMenu"), nullptr);
        EXPECT_EQ(lc->GetLayer(name) != nullptr, std::string(name) == "LRank");
    }
}

// The widget showcase opens over the game scene with its sample banners kept in the data folder
// and loaded from there, the one address that cannot be fetched keeping its loading marker, and the
// carousel sliding by itself.
TEST(GameSession, TheWidgetShowcaseShowsEveryWidgetAtWork) {
    TempDir dir;
    AppOptions o;
    int code = 0;
    std::ostringstream err;
    const char* argv[] = {"zavrik", "--widget-demo", "--headless", "--frames", "330"};
    ASSERT_TRUE(ParseAppOptions(5, const_cast<char**>(argv), o, code, err)) << err.str();
    o.dataDir = dir.path;
    std::string error;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    ASSERT_TRUE(session.Boot(error)) << error;
    session.Run();
    auto* demo = dynamic_cast<LWidgetDemo*>(NimbLayerController::Instance()->GetLayer("LWidgetDemo"));
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(demo->bannerSlide->count(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(demo->bannerSlide->texBanners[size_t(i)]) << i;
    EXPECT_FALSE(demo->bannerSlide->texBanners[3]);
    EXPECT_TRUE(demo->bannerSlide->goLoadings[3]->activeSelf());
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/widget_demo_banner_1.png"));
    EXPECT_EQ(demo->bannerSlide->indexCurrent, 1);
    EXPECT_EQ(demo->tabBar->currentIndex, 0);
    EXPECT_GT(demo->progress->currentPercent, 0);

    const char* both[] = {"zavrik", "--widget-demo", "--open", "LRank"};
    EXPECT_FALSE(ParseAppOptions(4, const_cast<char**>(both), o, code, err));
    EXPECT_EQ(code, 2);
}

// A language without a table stops the boot with a message that names it.
TEST(GameSession, AnUnknownLanguageIsRefusedAtBoot) {
    TempDir dir;
    AppOptions o = Headless(dir, 5);
    o.language = "xx";
    std::string error;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    EXPECT_FALSE(session.Boot(error));
    EXPECT_NE(error.find("'xx'"), std::string::npos) << error;
}
