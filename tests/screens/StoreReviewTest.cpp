// The rating popup's five stars lead to the desktop's review sheet; the flow's end stops the asking.

#include "ScreensFixture.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbLanguage.h"
#include "screens/LGameOver.h"
#include "screens/LPopupRate.h"
#include "screens/LStoreReview.h"
#include "services/NimbRateAppController.h"
#include "ui/Text.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Plays a run up to the rating popup and its review sheet, and records the URLs the game asks the
// platform to open, so a test can tell the in-game sheet from a web page. The base constructor has
// already started the scene when the hook goes in, so only later calls land in `opened`.
struct StoreReviewTest : ScreensTest {
    std::vector<std::string> opened;

    StoreReviewTest() {
        world.platform().openUrl = [this](const std::string& url) { opened.push_back(url); };
    }
    NimbRateAppController& Rate() { return *world.Find<NimbRateAppController>(); }
    // Zero also stands for a key that was never written.
    int Ignored() { return world.Get<PreferenceStore>().GetInt(NimbRateAppController::kIgnoreKey, 0); }

    // Ends a run with enough kills, gives five stars and sends: the review sheet opens.
    LStoreReview* FiveStars() {
        StartRun();
        // Both values must be in place before the run ends, because the rating popup comes up
        // between the game-over screen and the reward.
        bw.db->_user.countShowRate = 0;
        gc.totalKill = 11;
        gc.GameOver();
        Settle();
        EXPECT_TRUE(ClickButton(Open<LGameOver>(), "btNoThank"));
        Settle(1.5f);
        auto* rate = Open<LPopupRate>();
        EXPECT_NE(rate, nullptr);
        // Null comes back for a missing popup as well as for a missing sheet, but the first has
        // already failed the test here, so a caller that expects null cannot pass without reaching
        // the stars.
        if (!rate) return nullptr;
        EXPECT_TRUE(ClickButton(rate, "btStar5"));
        EXPECT_TRUE(ClickButton(rate, "btSubmit"));
        Settle();
        return Open<LStoreReview>();
    }
};

}  // namespace

// Leaving the sheet by `leave` ends the flow: the event, and no asking from then on.
void LeaveTheSheet(StoreReviewTest& t, const std::string& leave) {
    // Checked before the run is played, since five stars open the sheet only while a prepared
    // request is held.
    ASSERT_TRUE(t.Rate()._playReviewInfo) << "prepared by the game scene's start-up";
    LStoreReview* sheet = t.FiveStars();
    ASSERT_NE(sheet, nullptr);
    if (leave == "btSubmit") {
        ASSERT_TRUE(ClickButton(sheet, "btSubmit"));
        EXPECT_TRUE(t.Toasted(LPopupRate::kChooseStar)) << "a star first";
        ASSERT_EQ(t.Open<LStoreReview>(), sheet);
        ASSERT_TRUE(ClickButton(sheet, "btStar4"));
    }
    ASSERT_TRUE(ClickButton(sheet, leave));
    t.Settle();
    EXPECT_EQ(t.Open<LStoreReview>(), nullptr);
    EXPECT_EQ(t.Events(NimbRateAppController::kOpenedEvent), 1);
    EXPECT_EQ(t.Ignored(), 1);
    EXPECT_TRUE(t.opened.empty());
    EXPECT_TRUE(t.PromptOpen(PromptKind::GoodJob)) << "the run goes on beneath the sheet";
    // Later runs and returns from the background prepare nothing.
    t.world.SendApplicationPause(true);
    t.world.SendApplicationPause(false);
    // Asked for directly too, so the refusal is tested on the request itself and not just on the
    // return from the background.
    t.Rate().StartWaitReviewInfo();
    t.Settle(0.1f);
    EXPECT_FALSE(t.Rate()._playReviewInfo);
}

TEST_F(StoreReviewTest, SendingAReviewEndsTheAsking) {
    LeaveTheSheet(*this, "btSubmit");
}
TEST_F(StoreReviewTest, NotNowAlsoEndsTheFlowAsTheStoresSheetDoes) {
    LeaveTheSheet(*this, "btNotNow");
}

TEST_F(StoreReviewTest, WithoutAPreparedRequestFiveStarsOpenNothing) {
    Rate()._playReviewInfo.reset();
    Rate().allowShowRate = false;
    EXPECT_EQ(FiveStars(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Events(NimbRateAppController::kOpenedEvent), 0);
}

TEST_F(StoreReviewTest, TheSheetSpeaksThePlayersLanguage) {
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    auto* sheet = lc->ShowLayer<LStoreReview>("LStoreReview");
    ASSERT_NE(sheet, nullptr);
    Settle();
    std::vector<std::string> texts;
    for (Text* t : sheet->gameObject()->GetComponentsInChildren<Text>(true)) texts.push_back(t->text);
    // The texts are already copied, so switching the language back for later tests cannot change
    // what is compared.
    NimbLanguage::SetLanguage("en");
    for (const char* want : {"NOTEZ ZAVRIK", "PAS MAINTENANT", "ENVOYER"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
}
