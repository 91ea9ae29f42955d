// The progression screens as a player who has played meets them: a profile with gold, kills and an
// install some minutes old opens, from the main menu and through its buttons, the character
// upgrade, the gold tree, the login reward, the online reward when it is ready, the quests, the
// shadows, the kill collection, the rank standing and the settings, closing each with its own
// button. What the screens took and gave is added up and read back from the folder at the end.
#include <gtest/gtest.h>

#include <string>

#include "GamePlayer.h"
#include "battle/data/GamePlayData.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/DatabaseController.h"
#include "screens/LMainMenu.h"
#include "screens/LTreeGold.h"
#include "screens/LUpgrade.h"
#include "services/FileHelper.h"
#include "services/NimbAudioController.h"
#include "services/NimbGameConfig.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using zavrik::test::Player;

namespace {

constexpr double kStartGold = 100000;
constexpr double kStartKills = 100;

UserData ReadBack(const std::string& folder) {
    World w(1);
    FileHelper::SetDataFolder(folder);
    GamePlayData data = GamePlayData::LoadShipped();
    auto* store = w.CreateObject("DatabaseController")->AddComponent<DatabaseController>();
    store->SetGamePlayData(&data);
    store->Load();
    EXPECT_TRUE(store->IsLoaded());
    return store->_user;
}

// The first session: the game as installed ten minutes ago by a player with gold and kills.
void MakePlayedProfile(const std::string& folder) {
    Player p(folder);
    ASSERT_TRUE(p.Boot());
    ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
    p.profile()._user.gold = kStartGold;
    p.profile()._user.totalKill = kStartKills;
    ASSERT_TRUE(p.profile().SaveUser());
    const int64_t installed = p.world().Get<NimbGameConfig>()._timeInstall - 600;
    p.world().Get<PreferenceStore>().SetString("TIME_INSTALL", std::to_string(installed));
    p.Quit();
}

}  // namespace

TEST(Progression, EveryScreenFromTheMenuThroughItsButtons) {
    TempDir dir;
    MakePlayedProfile(dir.path);
    if (::testing::Test::HasFatalFailure()) return;

    double gold = kStartGold;  // what the profile should hold, from what the screens showed
    int32_t upgradedChar = 0, upgradedLevel = 0;
    {
        Player p(dir.path);
        ASSERT_TRUE(p.Boot());
        ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        ASSERT_EQ(p.profile()._user.gold, kStartGold);
        ASSERT_GT(p.world().Get<NimbGameConfig>().SecondsSinceInstall(p.world()), 180);
        // A player with kills is offered the login reward by the menu itself: it is left for the
        // menu's own button.
        p.Settle(1.5f);
        if (p.Shown("LDailyReward")) {
            ASSERT_TRUE(p.Press("LDailyReward", "btCollect"));
            ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
        }
        auto backOnMenu = [&](const char* from) {
            ASSERT_TRUE(p.WaitFor(std::string("the menu after ") + from, [&] {
                return !p.Shown(from) && p.Shown("LMainMenu") && !p.Shown(Tovra::LAdsSimulated::kLayerName);
            })) << from;
            p.Settle();
        };
        DatabaseController& db = p.profile();

        // The characters: the one shown is upgraded by gold, or unlocked by gold when not owned.
        ASSERT_TRUE(p.Press("LMainMenu", "btUpgrade"));
        ASSERT_TRUE(p.WaitForLayer("LUpgrade"));
        {
            auto* up = p.layers()->GetLayer<LUpgrade>();
            upgradedChar = up->idChar;
            const UserSkin* before = db._user.GetUserSkinById(upgradedChar);
            const int32_t levelBefore = before ? before->level : 0;
            if (up->goBtUpgradeGold->activeInHierarchy()) {
                const double price = up->goldPrice;
                ASSERT_GT(price, 0);
                ASSERT_TRUE(p.Press("LUpgrade", "btUpgradeGold"));
                gold -= price;
            } else {
                ASSERT_TRUE(up->goBtUnlockGold->activeInHierarchy())
                    << "neither gold button on character " << upgradedChar;
                const double price = up->goldPriceUnlock;
                ASSERT_TRUE(p.Press("LUpgrade", "btUnlockGold"));
                gold -= price;
            }
            p.Settle();
            EXPECT_EQ(db._user.gold, gold) << "the price the screen showed is paid";
            const UserSkin* after = db._user.GetUserSkinById(upgradedChar);
            ASSERT_NE(after, nullptr);
            EXPECT_GT(after->level, levelBefore);
            upgradedLevel = after->level;
            ASSERT_TRUE(p.Press("LUpgrade", "btClose"));
            backOnMenu("LUpgrade");
        }

        // The gold tree: planted by gold.
        ASSERT_TRUE(p.Press("LMainMenu", "btTreeGold"));
        ASSERT_TRUE(p.WaitForLayer("LTreeGold"));
        {
            auto* tree = p.layers()->GetLayer<LTreeGold>();
            ASSERT_TRUE(tree->goBtPriceGold->activeInHierarchy());
            const double price = tree->price;
            ASSERT_GT(price, 0);
            ASSERT_TRUE(p.Press("LTreeGold", "btPriceGold"));
            p.Settle();
            gold -= price;
            EXPECT_EQ(db._user.gold, gold);
            ASSERT_TRUE(db._user.userTree);
            EXPECT_EQ(db._user.userTree->gold, double(tree->gold)) << "the offer shown grows";
            ASSERT_TRUE(p.Press("LTreeGold", "btBack"));
            backOnMenu("LTreeGold");
        }

        // The login reward: day one claimed.
        ASSERT_TRUE(p.Press("LMainMenu", "btDaily"));
        ASSERT_TRUE(p.WaitForLayer("LDailyReward"));
        {
            const double before = db._user.gold;
            ASSERT_TRUE(p.Press("LDailyReward", "btClaim"));
            p.Settle(2.0f);
            EXPECT_GT(db._user.gold, before) << "day one gives gold";
            gold += db._user.gold - before;
            EXPECT_EQ(db.GetQuestInfo(1).count, 1);
            ASSERT_TRUE(p.Press("LDailyReward", "btCollect"));
            backOnMenu("LDailyReward");
        }

        // The online reward, when it is ready.
        auto* menu = p.layers()->GetLayer<LMainMenu>();
        if (menu->goOnlineRewardNotify->activeInHierarchy()) {
            ASSERT_TRUE(p.Press("LMainMenu", "btOnlineReward"));
            ASSERT_TRUE(p.WaitForLayer("LOnlineReward"));
            const double before = db._user.gold;
            ASSERT_TRUE(p.Press("LOnlineReward", "btCollect"));
            p.Settle(2.0f);
            gold += db._user.gold - before;
            if (p.Shown("LOnlineReward")) {
                ASSERT_TRUE(p.Press("LOnlineReward", "btClose"));
            }
            backOnMenu("LOnlineReward");
        }

        // The screens that only show, each closed by its own button.
        struct Visit {
            const char* button;
            const char* layer;
            const char* close;
        };
        const Visit visits[] = {
            {"btMission", "LQuest", "btClose"},
            {"btShadow", "LShadow", "btClose"},
            {"btKill", "LKill", "btClose"},
            {"btRank", "LRank", "btBack"},
        };
        for (const Visit& v : visits) {
            SCOPED_TRACE(v.layer);
            ASSERT_TRUE(p.Press("LMainMenu", v.button));
            ASSERT_TRUE(p.WaitForLayer(v.layer));
            NimbLayer* shown = p.Shown(v.layer);
            ASSERT_TRUE(p.WaitFor(std::string(v.close) + " on " + v.layer, [&] {
                return shown->gameObject()->FindDeep(v.close)->activeInHierarchy();
            }));
            ASSERT_TRUE(p.Press(v.layer, v.close));
            backOnMenu(v.layer);
            EXPECT_EQ(db._user.gold, gold) << "looking costs nothing";
        }

        // The settings: the sound switched off and the popup closed.
        ASSERT_TRUE(p.Press("LMainMenu", "btSetting"));
        ASSERT_TRUE(p.WaitForLayer("LSetting"));
        {
            auto* audio = p.world().Find<NimbAudioController>();
            ASSERT_NE(audio, nullptr);
            const bool soundBefore = audio->isSoundOn;
            ASSERT_TRUE(p.Press("LSetting", "btSound"));
            p.Settle();
            EXPECT_NE(audio->isSoundOn, soundBefore);
            ASSERT_TRUE(p.Press("LSetting", "btClose"));
            backOnMenu("LSetting");
        }
        EXPECT_EQ(db._user.gold, gold);
        p.Quit();
    }
    UserData saved = ReadBack(dir.path);
    EXPECT_EQ(saved.gold, gold);
    const UserSkin* skin = saved.GetUserSkinById(upgradedChar);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->level, upgradedLevel);
    ASSERT_TRUE(saved.userTree);
    EXPECT_GT(saved.userTree->gold, 0) << "the tree stays planted";
    ASSERT_TRUE(saved.questInfo);
    bool loginCounted = false;
    for (const QuestInfo& q : *saved.questInfo) loginCounted |= q.id == 1 && q.count == 1;
    EXPECT_TRUE(loginCounted) << "one login day counted";
}
