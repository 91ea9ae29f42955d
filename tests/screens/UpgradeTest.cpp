// The character screen opened from the menu: the three looks of a character, browsing with its
// wrap-arounds, unlocking and upgrading by gold and by advertisement, and the parade it restarts.
#include "ScreensFixture.h"
#include "screens/LMainMenu.h"
#include "screens/LUpgrade.h"
#include "screens/ScreenActions.h"
#include "screens/ShopAreaController.h"
#include "services/NimbGameConfig.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr int32_t kEmber = 1002;  // +4 % at level 1, +1 % a level; 600 gold; upgrades 150 + 100 x level

// SetSkin writes straight into the user's data and never touches the screen, so a test that calls
// it while the screen is open must call LoadChar before it reads a text or a button. OpenOn does
// that itself. Menu() and Skin() look their object up again on each call, so they follow what the
// test has just changed.
struct UpgradeTest : ScreensTest {
    LUpgrade* up = nullptr;

    LMainMenu* Menu() const { return Open<LMainMenu>(); }
    // Opens the screen through the menu's button and shows character `id`.
    void OpenOn(int32_t id) {
        // The tables below call this once per case on one fixture, so a screen left open by the
        // case before is hidden first and each case goes through the menu's button again.
        if (LUpgrade* open = Open<LUpgrade>()) lc->HideLayer(open);
        Settle();
        // The ASSERT macros return from the function they stand in, which is why this helper and
        // KillRare's kind must return void.
        ASSERT_NE(Menu(), nullptr);
        ASSERT_TRUE(ClickButton(Menu(), "btUpgrade"));
        Settle();
        up = Open<LUpgrade>();
        ASSERT_NE(up, nullptr);
        // The screen keeps its last character between openings, so the wanted one is set by hand;
        // LoadChar then redraws every text and button from the user's data.
        up->idChar = id;
        up->LoadChar();
    }
    void SetSkin(int32_t id, double percent, int32_t level) {
        // The list of skins may not exist yet for a new user, and it has to be there before a
        // record can be added to it.
        if (!bw.db->_user.skins) bw.db->_user.skins.emplace();
        UserSkin* s = bw.db->_user.GetUserSkinById(id);
        if (!s) {
            bw.db->_user.skins->push_back(UserSkin{});
            // The lookup returned null, so the pointer is taken from the record just added; from
            // here on a new record and an old one are filled in the same way.
            s = &bw.db->_user.skins->back();
            s->id = id;
        }
        s->percent = percent;
        s->level = level;
    }
    const UserSkin* Skin(int32_t id) const { return bw.db->_user.GetUserSkinById(id); }
    bool ParadeHas(int32_t entry) const {
        for (int32_t e : Menu()->CharRunEntries())
            if (e == entry) return true;
        return false;
    }
};

TEST_F(UpgradeTest, EachCharacterShowsItsLockedOwnedOrTopLevelLook) {
    // The bonus follows 4 + (level - 1): level 3 gives 6 and level 10 gives 13. Only an owned
    // character below the top shows the extra "+1% EXP" and a next level.
    struct Case {
        const char* name;
        double percent;  // < 0: no record
        int32_t level;
        const char* level_text;
        const char* bonus;
        const char* bonusLevel;
        bool unlockButtons, upgradeButtons, grey;
    };
    // The order matters, because the cases share one user: "never found" needs the record to be
    // absent, and each later case overwrites the record that "partly found" creates.
    const Case cases[] = {
        {"never found", -1, 0, "UNLOCK 0%", "+4% EXP", "", true, false, true},
        {"partly found", 40, 0, "UNLOCK 40%", "+4% EXP", "", true, false, true},
        {"owned at level 3", 100, 3, "LV.3  >>>  LV.4", "+6% EXP", "+1% EXP", false, true, false},
        {"at the top level", 100, 10, "LEVEL MAX", "+13% EXP", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.percent >= 0) SetSkin(kEmber, c.percent, c.level);
        OpenOn(kEmber);
        EXPECT_EQ(up->txtName->text, "Ember");
        EXPECT_EQ(up->txtLevel->text, c.level_text);
        EXPECT_EQ(up->txtBonusExp->text, c.bonus);
        EXPECT_EQ(up->txtBonusLevel->text, c.bonusLevel);
        EXPECT_EQ(up->txtUnlockGold->text, "600");
        EXPECT_EQ(Shown(up->goBtUnlockGold), c.unlockButtons);
        EXPECT_EQ(Shown(up->goBtUnlockAds), c.unlockButtons);
        EXPECT_EQ(Shown(up->goBtUpgradeGold), c.upgradeButtons);
        EXPECT_EQ(Shown(up->goBtUpgradeAds), c.upgradeButtons);
        // The description goes away at the top level only; a locked character still shows it.
        EXPECT_EQ(Shown(up->goRaceDesc), c.level != 10);
        EXPECT_EQ(up->showcase->shownId(), kEmber);
        EXPECT_EQ(up->showcase->animName(), "Run");
        EXPECT_EQ(up->showcase->grey(), c.grey);
        // A nextLevel of 0 stands for no upgrade on offer, both while the character is locked and
        // once it is at level 10.
        EXPECT_EQ(up->nextLevel, c.upgradeButtons ? c.level + 1 : 0);
        if (c.upgradeButtons) {
            // Only the level 3 case gets here: 150 + 100 x 3 = 450, priced by the level owned and
            // not by the one being bought.
            EXPECT_EQ(up->txtUpgradeGold->text, "450");
        }
    }
}

TEST_F(UpgradeTest, BrowsingWrapsAtBothEndsAndTheCharacterIsKeptBetweenOpenings) {
    OpenOn(1001);
    // Back from the first character wraps to 1012, and Next from 1012 wraps to 1001 again, so both
    // ends are crossed with two clicks.
    ASSERT_TRUE(ClickButton(up, "btBack"));
    EXPECT_EQ(up->idChar, 1012);  // the last normal-form character
    EXPECT_EQ(up->txtName->text, "Nightstalker");
    ASSERT_TRUE(ClickButton(up, "btNext"));
    EXPECT_EQ(up->idChar, 1001);
    ASSERT_TRUE(ClickButton(up, "btNext"));
    EXPECT_EQ(up->idChar, kEmber);
    Settle(3);  // an interstitial the navigation may show
    ASSERT_TRUE(ClickButton(up, "btClose"));
    Settle(3);
    EXPECT_EQ(Open<LUpgrade>(), nullptr);
    // The closed screen is hidden and not destroyed, so the pointer can still be read here; the
    // next opening is expected to return the same object.
    EXPECT_EQ(up->showcase->shownId(), 0);  // the showcase lets its model go
    ASSERT_TRUE(ClickButton(Menu(), "btUpgrade"));
    Settle();
    EXPECT_EQ(Open<LUpgrade>(), up);
    EXPECT_EQ(up->idChar, kEmber);
    EXPECT_EQ(up->txtName->text, "Ember");
    EXPECT_FALSE(up->isRewarded);
}

// Each refusal is set up so that only one condition fails: 599 gold is one short of the price
// while stage 5 is enough, then 1000 gold is enough while stage 0 is not. A refusal must leave the
// gold, the record and isRewarded as they were.
TEST_F(UpgradeTest, TheGoldUnlockChecksTheGoldThenThePlayersLevel) {
    struct Case {
        const char* name;
        double gold;
        int32_t stage;
        const char* toast;  // null: unlocked
    };
    // The case that succeeds has to come last, since it creates the record that the refused cases
    // expect to be missing.
    const Case cases[] = {
        {"too little gold", 599, 5, screens::kNotEnoughGold},
        {"gold but the first stage not beaten", 1000, 0, "Not enought Level: 10"},
        {"gold and the stage beaten", 1000, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bw.db->_user.gold = c.gold;
        bw.db->_user.stage = c.stage;
        OpenOn(kEmber);
        // The event log runs on through all the cases, so the count is taken before the click and
        // only the difference is checked.
        const int events = Events("gold_upgrade");
        Settle(4);  // the toast of the case before is gone
        ASSERT_TRUE(ClickButton(up, "btUnlockGold"));
        if (c.toast) {
            EXPECT_TRUE(Toasted(c.toast)) << (Toasts().empty() ? "" : Toasts().back());
            EXPECT_EQ(bw.db->_user.gold, c.gold);
            EXPECT_EQ(Skin(kEmber), nullptr);
            EXPECT_FALSE(up->isRewarded);
            continue;
        }
        // 1000 - 600 leaves 400, and the character starts at level 1 with its progress set to 100.
        EXPECT_EQ(bw.db->_user.gold, c.gold - 600);
        ASSERT_NE(Skin(kEmber), nullptr);
        EXPECT_EQ(Skin(kEmber)->percent, 100);
        EXPECT_EQ(Skin(kEmber)->level, 1);
        EXPECT_TRUE(up->isRewarded);
        EXPECT_EQ(Events("gold_upgrade"), events + 1);
        EXPECT_EQ(up->txtLevel->text, "LV.1  >>>  LV.2");
        // The total is cut to a whole number for the text, so the expected string goes through int
        // as well.
        EXPECT_EQ(up->txtBonusExpTotal->text,
                  "Total: +" + std::to_string(int(gc.GetTotalBonusExp())) + "% EXP");
        EXPECT_TRUE(Shown(up->goBtUpgradeGold));
    }
}

// Starting at level 8 puts the top level two purchases away. The first costs 150 + 100 x 8 = 950
// and the second 150 + 100 x 9 = 1050, so 2000 gold ends at exactly 0, which also shows that gold
// equal to the price is enough.
TEST_F(UpgradeTest, UpgradingByGoldRaisesTheLevelAndTheTopLevelJoinsTheParade) {
    SetSkin(kEmber, 100, 8);
    bw.db->_user.gold = 100;
    OpenOn(kEmber);
    ASSERT_TRUE(ClickButton(up, "btUpgradeGold"));  // 950 needed
    EXPECT_TRUE(Toasted(screens::kNotEnoughGold));
    EXPECT_EQ(Skin(kEmber)->level, 8);

    bw.db->_user.gold = 2000;
    const float before = gc.GetTotalBonusExp();
    ASSERT_TRUE(ClickButton(up, "btUpgradeGold"));
    EXPECT_EQ(bw.db->_user.gold, 2000 - 950);
    EXPECT_EQ(Skin(kEmber)->level, 9);
    EXPECT_FLOAT_EQ(gc.GetTotalBonusExp(), before + 1);
    EXPECT_FALSE(up->isRewarded);  // a gold upgrade keeps the interstitials
    // The parade lists this character as 2, not as 1002, and only from level 10 on; level 9 is
    // checked first to pin that limit.
    EXPECT_FALSE(ParadeHas(2));
    ASSERT_TRUE(ClickButton(up, "btUpgradeGold"));  // 1050 more
    EXPECT_EQ(bw.db->_user.gold, 0);
    EXPECT_EQ(Skin(kEmber)->level, 10);
    EXPECT_EQ(up->txtLevel->text, "LEVEL MAX");
    EXPECT_TRUE(ParadeHas(2));
}

TEST_F(UpgradeTest, AdvertisementsUnlockAndUpgradeOnlyWhenTheRewardIsEarned) {
    // With no gold at all, whatever is unlocked or upgraded below can only have been paid for by
    // the advertisement.
    bw.db->_user.gold = 0;
    OpenOn(kEmber);
    // An advertisement that is not loaded must give a toast and no record; the same button is then
    // clicked again with the reward granted.
    net->ForceRewarded(Outcome::NotLoaded);
    ASSERT_TRUE(ClickButton(up, "btUnlockAds"));
    Settle();
    EXPECT_TRUE(Toasted(screens::kAdsLoading));
    EXPECT_EQ(Skin(kEmber), nullptr);

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(up, "btUnlockAds"));
    Settle();
    ASSERT_NE(Skin(kEmber), nullptr);
    EXPECT_EQ(Skin(kEmber)->level, 1);
    EXPECT_EQ(Events("ad_upgrade_unlockskin"), 1);
    EXPECT_TRUE(up->isRewarded);
    EXPECT_EQ(bw.db->_user.gold, 0);

    // The jump to level 9 is made in the data behind the open screen, so LoadChar has to run
    // before the upgrade button can appear.
    SetSkin(kEmber, 100, 9);
    up->LoadChar();
    ASSERT_TRUE(ClickButton(up, "btUpgradeAds"));
    Settle();
    EXPECT_EQ(Skin(kEmber)->level, 10);
    EXPECT_EQ(Events("ad_upgrade_levelup"), 1);
    EXPECT_TRUE(ParadeHas(2));
    EXPECT_FALSE(Shown(up->goBtUpgradeAds));
}

}  // namespace

namespace {

TEST_F(UpgradeTest, ADeveloperBuildOffersNoAdvertisementButtons) {
    // The flag is set before the screen opens, so the buttons are chosen with it already in place.
    world.Get<NimbGameConfig>().isDeveloper = true;
    OpenOn(kEmber);
    EXPECT_TRUE(Shown(up->goBtUnlockGold));
    EXPECT_FALSE(Shown(up->goBtUnlockAds));
    // An owned character swaps the unlock pair of buttons for the upgrade pair, so the second half
    // checks that the advertisement is missing there too while gold still works.
    SetSkin(kEmber, 100, 2);
    up->LoadChar();
    EXPECT_TRUE(Shown(up->goBtUpgradeGold));
    EXPECT_FALSE(Shown(up->goBtUpgradeAds));
}

}  // namespace
