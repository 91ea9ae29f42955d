// The popup of a rare find: opened by the run when a golden enemy's kill adds unlock progress, it
// fills the progress over the icon, holds the run still, and each of its ways out answers once.
#include <cmath>

#include "ScreensFixture.h"
#include "battle/DinoEnemy.h"
#include "battle/GameConfig.h"
#include "screens/LUnlockChar.h"
#include "screens/ScreenActions.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

constexpr int32_t kGoldenEmber = 2002;      // species 2, form 2: 10 % a find, +12 % EXP
constexpr int32_t kGoldenQuickclaw = 2005;  // species 5

struct UnlockCharTest : ScreensTest {
    LUnlockChar* popup = nullptr;

    UnlockCharTest() {
        bw.StartRun(40, true);  // strong enough to beat anything it meets
        gc.PlayerImmortal(1e6f);
        gc.StopSpwan();
        Settle();
    }
    double Percent(int32_t id) const {
        const UserSkin* s = bw.db->_user.GetUserSkinById(id);
        return s ? s->percent : -1;
    }
    // A golden enemy of `species` killed by the player, then the popup given time to open.
    void KillRare(int32_t species) {
        DinoEnemy* e = gc.SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
        e->Init(species, 2, {0.5f, 0, 0}, {-6, 0, 0}, gc.level, GameConfig::SPECIAL_GRULK_SPEED);
        for (int i = 0; i < 120 && e->isLive; ++i) bw.Step();
        ASSERT_FALSE(e->isLive);
        Settle();
        popup = Open<LUnlockChar>();
        ASSERT_NE(popup, nullptr);
    }
};

TEST_F(UnlockCharTest, AFindShowsTheCharacterItsProgressFillingAndHoldsTheRun) {
    KillRare(2);
    ASSERT_TRUE(PromptOpen(PromptKind::UnlockChar));
    EXPECT_EQ(popup->idChar, kGoldenEmber);
    EXPECT_EQ(popup->txtPercent->text, "10%");
    EXPECT_EQ(popup->txtBonusExp->text, "+12% EXP");
    EXPECT_EQ(popup->imgChar->spriteName(), screens::AvatarSprite(kGoldenEmber));
    EXPECT_EQ(popup->imgCharBlack->spriteName(), popup->imgChar->spriteName());
    EXPECT_NEAR(popup->imgCharBlack->fillAmount(), 0.1f, 1e-4f);
    EXPECT_TRUE(Shown(popup->goBtUnlockAds));
    EXPECT_TRUE(Shown(popup->goBtNoThank));
    EXPECT_FALSE(Shown(popup->goBtUnlockNomal));
    EXPECT_EQ(world.time().timeScale, 0);

    ASSERT_TRUE(ClickButton(popup, "btNoThank"));
    Settle(2);
    EXPECT_FALSE(PromptOpen(PromptKind::UnlockChar));
    EXPECT_EQ(Open<LUnlockChar>(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(Percent(kGoldenEmber), 10);
    EXPECT_FALSE(Shown(popup->goBtUnlockAds));  // hidden with the popup
}

TEST_F(UnlockCharTest, TheFillRunsFromTheProgressBeforeTheFindToTheProgressAfter) {
    bw.db->UpdateSkin(kGoldenEmber, 50);
    KillRare(2);  // 50 % -> 60 %, watched from the first frame of the popup
    EXPECT_EQ(popup->txtPercent->text, "60%");
    EXPECT_NEAR(popup->imgCharBlack->fillAmount(), 0.6f, 1e-4f);
    popup->LoadChar(kGoldenEmber, *gc.data().GetCharactorDataById(kGoldenEmber));
    EXPECT_NEAR(popup->imgCharBlack->fillAmount(), 0.5f, 1e-4f);
    StepFor(world, LUnlockChar::kFillSeconds / 2);  // on real time: the run is paused
    EXPECT_GT(popup->imgCharBlack->fillAmount(), 0.5f);
    EXPECT_LT(popup->imgCharBlack->fillAmount(), 0.6f);
    StepFor(world, LUnlockChar::kFillSeconds);
    EXPECT_NEAR(popup->imgCharBlack->fillAmount(), 0.6f, 1e-4f);
}

TEST_F(UnlockCharTest, TheAdvertisementUnlocksOnlyWhenEarnedAndTheRunGainsTheBonus) {
    KillRare(2);
    net->ForceRewarded(Outcome::NotLoaded);
    ASSERT_TRUE(ClickButton(popup, "btUnlockAds"));
    Settle();
    EXPECT_TRUE(Toasted(screens::kAdsLoading));
    EXPECT_TRUE(PromptOpen(PromptKind::UnlockChar));
    EXPECT_EQ(Percent(kGoldenEmber), 10);

    net->ForceRewarded(Outcome::Granted);
    ASSERT_TRUE(ClickButton(popup, "btUnlockAds"));
    Settle(2);
    EXPECT_EQ(Percent(kGoldenEmber), 100);
    EXPECT_EQ(bw.db->_user.GetUserSkinById(kGoldenEmber)->level, 1);
    EXPECT_EQ(Events("ad_unlockskin"), 1);
    EXPECT_FALSE(PromptOpen(PromptKind::UnlockChar));
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FLOAT_EQ(gc.expBonusAll, gc.GetTotalBonusExp() / 100);
    EXPECT_GE(gc.GetTotalBonusExp(), 12);
}

TEST_F(UnlockCharTest, TheFindThatCompletesTheProgressOffersThePlainUnlock) {
    bw.db->UpdateSkin(kGoldenEmber, 85);
    KillRare(2);  // 85 % -> 95 %: below 90 before the find, so it is shown
    ASSERT_TRUE(ClickButton(popup, "btNoThank"));
    Settle(2);
    KillRare(2);  // 95 % -> 100 %
    EXPECT_EQ(popup->txtPercent->text, "100%");
    EXPECT_FALSE(Shown(popup->goBtUnlockAds));
    EXPECT_FALSE(Shown(popup->goBtNoThank));
    ASSERT_TRUE(Shown(popup->goBtUnlockNomal));
    ASSERT_TRUE(ClickButton(popup, "btUnlock"));
    Settle(2);
    EXPECT_FALSE(PromptOpen(PromptKind::UnlockChar));
    EXPECT_FLOAT_EQ(gc.expBonusAll, gc.GetTotalBonusExp() / 100);
}

TEST_F(UnlockCharTest, AFindWhileThePopupIsOpenShowsTheNewCharacterInTheSamePopup) {
    KillRare(2);
    ASSERT_EQ(popup->idChar, kGoldenEmber);
    // The run is paused; a kill that lands anyway (the same path as the run's own) is folded in.
    world.time().timeScale = 1;
    KillRare(5);
    EXPECT_EQ(Open<LUnlockChar>(), popup);
    EXPECT_EQ(popup->idChar, kGoldenQuickclaw);
    EXPECT_EQ(popup->txtPercent->text, "10%");
    ASSERT_TRUE(ClickButton(popup, "btNoThank"));
    Settle(2);
    EXPECT_EQ(gc.CurrentPrompt(), nullptr);
}

}  // namespace
