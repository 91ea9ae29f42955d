// The blind box as a player meets it, in the booted game on its own data folder: from the main
// menu's button, one game with a gold pack and one with an advertisement pack that takes the
// continue offer, every step through the screens' buttons. The gold and the collection the results
// showed are read back from the saved profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "GamePlayer.h"
#include "app/GameBoot.h"
#include "battle/data/BlindBoxConfig.h"
#include "battle/data/GamePlayData.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/DatabaseController.h"
#include "screens/LBlindBox.h"
#include "screens/LBlindBoxOver.h"
#include "services/FileHelper.h"
#include "services/NimbGameConfig.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using zavrik::test::Player;

namespace {

constexpr double kStartGold = 5000;

struct Game {
    std::map<int32_t, int32_t> tally;  // kind -> figures collected
    double gold = 0;                   // what the results paid
};

// Opens boxes until the continue offer shows.
::testing::AssertionResult OpenEveryBox(Player& p) {
    auto* board = p.layers()->GetLayer<LBlindBox>();
    return p.WaitFor(
        "the boxes to run out",
        [&] {
            if (p.Shown("LBlindBoxPopup")) return true;
            if (p.Shown("LBlindBox") && !board->isChecking && board->curChest > 0) {
                EXPECT_TRUE(p.Press("LBlindBox", "btOpen"));
            }
            return false;
        },
        600);
}

// One game from the pack screen: buy pack `pack`, wish for row `wishRow`, play it out, continue once
// when `takeContinue`, go home with the gold.
void PlayGame(Player& p, int pack, int wishRow, bool takeContinue, Game& game) {
    ASSERT_TRUE(p.WaitForLayer("LBlindBoxSelected"));
    GameObject* row = p.Shown("LBlindBoxSelected")->gameObject()->FindDeep("pack" + std::to_string(pack));
    ASSERT_TRUE(zavrik::test::ClickButton(row, "btBuy"));
    ASSERT_TRUE(p.WaitForLayer("LBlindBoxWish"));
    ASSERT_TRUE(p.Press("LBlindBoxWish", "wish" + std::to_string(wishRow)));
    ASSERT_TRUE(p.Press("LBlindBoxWish", "btSelect"));
    ASSERT_TRUE(p.WaitForLayer("LBlindBox"));
    ASSERT_TRUE(OpenEveryBox(p)) << p.Screens();
    auto* board = p.layers()->GetLayer<LBlindBox>();
    if (takeContinue) {
        p.Settle();
        ASSERT_TRUE(p.Press("LBlindBoxPopup", "btViewAds"));
        ASSERT_TRUE(
            p.WaitFor("the continue", [&] { return p.Shown("LBlindBox") && !p.Shown("LBlindBoxPopup"); }));
        EXPECT_EQ(board->curChest, LBlindBox::kContinueBoxes);
        ASSERT_TRUE(p.WaitForLayer("LBlindBox"));
        ASSERT_TRUE(OpenEveryBox(p)) << p.Screens();
    }
    for (const BlindBoxCount& c : board->reward) game.tally[c.id] += c.count;
    p.Settle();
    ASSERT_TRUE(p.Press("LBlindBoxPopup", "btClose"));
    ASSERT_TRUE(p.WaitForLayer("LBlindBoxOver"));
    game.gold = p.layers()->GetLayer<LBlindBoxOver>()->gold;
    ASSERT_TRUE(p.Press("LBlindBoxOver", "btHome"));
}

}  // namespace

TEST(BlindBoxGame, AGoldPackAndAnAdvertisementPackWithAContinuePayGoldAndFillTheCollection) {
    TempDir dir;
    {
        Player p(dir.path);
        ASSERT_TRUE(p.Boot());
        ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        p.profile()._user.gold = kStartGold;
        ASSERT_TRUE(p.profile().SaveUser());
        const int64_t installed = p.world().Get<NimbGameConfig>()._timeInstall - 600;
        p.world().Get<PreferenceStore>().SetString("TIME_INSTALL", std::to_string(installed));
        p.Quit();
    }
    const BlindBoxConfig config = BlindBoxConfig::LoadShipped(Resources());
    ASSERT_FALSE(config.buyConfig[0].IsAdsPack());
    ASSERT_TRUE(config.buyConfig[1].IsAdsPack());
    Game gold, ads;
    {
        Player p(dir.path);
        ASSERT_TRUE(p.Boot());
        ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        p.Settle(1.5f);
        if (p.Shown("LDailyReward")) {
            ASSERT_TRUE(p.Press("LDailyReward", "btCollect"));
            ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        }
        ASSERT_TRUE(p.Press("LMainMenu", "btBlindBox"));
        PlayGame(p, 0, 0, false, gold);
        if (::testing::Test::HasFatalFailure()) return;
        PlayGame(p, 1, 2, true, ads);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(p.WaitForLayer("LBlindBoxSelected"));
        EXPECT_EQ(p.profile().GetBlindBoxPlayAdsCountByID(config.buyConfig[1].id), 1);
        ASSERT_TRUE(p.Press("LBlindBoxSelected", "btClose"));
        ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        p.Quit();
    }
    EXPECT_GT(gold.gold, 0);
    EXPECT_GT(ads.gold, 0);
    int32_t figures = 0;
    for (auto& [id, n] : ads.tally) figures += n;
    EXPECT_GE(figures, 2) << "the continue's boxes were played";

    World w(1);
    FileHelper::SetDataFolder(dir.path);
    GamePlayData data = GamePlayData::LoadShipped();
    auto* store = w.CreateObject("DatabaseController")->AddComponent<DatabaseController>();
    store->SetGamePlayData(&data);
    store->Load();
    ASSERT_TRUE(store->IsLoaded());
    EXPECT_EQ(store->_user.gold, kStartGold - config.buyConfig[0].money + gold.gold + ads.gold);
    for (const BlindBoxWishConfig& k : config.wishConfig)
        EXPECT_EQ(store->GetBlindBoxByID(k.id), gold.tally[k.id] + ads.tally[k.id]) << "kind " << k.id;
}

// A broken blind-box file in the first asset folder is found at start and named, like a broken
// tuning table; the profile is not touched.
TEST(BlindBoxGame, ABrokenConfigurationStopsTheBootNamingTheFileAndTheField) {
    TempDir data, assets;
    std::filesystem::create_directories(assets.File("data"));
    ASSERT_EQ(files::WriteAtomic(assets.File("data/blindbox.json"), R"({"progressBonus": "ten"})"), "");
    World world;
    FileHelper::SetDataFolder(data.path);
    std::vector<std::string> roots = {assets.path};
    for (const std::string& r : Resources::DiscoverRoots()) roots.push_back(r);
    world.resources().SetRoots(roots);
    std::string error;
    EXPECT_FALSE(BootGame(world, error));
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("blindbox.json: progressBonus: expected a whole number"), std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(data.File("user.dino")));
}
