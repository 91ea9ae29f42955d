// The simulated advertisement on screen, and a rewarded button of a screen driven through it the way
// a player does.
#include <algorithm>

#include "AdsFixture.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "publisher/LAdsSimulated.h"
#include "services/NimbAudioController.h"
#include "ui/Canvas.h"
#include "ui/UiSpace.h"
#include "ui/UiTemplate.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

using Outcome = SimulatedAdNetwork::RewardedOutcome;

// A screen with one rewarded button: the button pattern of every reward screen.
class LRewardOffer : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LRewardOffer)
    int gold = 0;
    void StartLayer() override {
        NimbLayer::StartLayer();
        Bind<Button>("btWatch")->onClick.AddListener([this] { BtWatchClickListener(); });
    }
    // The click sound plays at once, while the gold and the event wait for a true answer. The
    // callback holds a plain pointer to this screen, so the screen must outlive the advertisement.
    void BtWatchClickListener() {
        NimbAudioController::Instance()->PlaySound("sfx_buttonclick", false);
        TovraAdsSdk::ShowRewarded(
            [this](bool ok) {
                // False stands both for a video that was not loaded and for one the player
                // declined, so both show the same toast and pay nothing.
                if (!ok) {
                    NimbNotifyController::Instance()->AddNotify("Ads are loading, Please try again!",
                                                                TypeNotify::Error);
                    return;
                }
                gold += 100;
                World::Current().Get<IAnalytics>().Log("reward_offer_watch",
                                                       {std::string("gold"), int32_t(100)});
            },
            "UI_LRewardOffer_BtWatch");
    }
};

struct ScreenTest : AdsFixture {
    NimbLayerController* controller = nullptr;

    // Layers are shown by name, so the templates and LRewardOffer are registered before a test
    // shows one, and the layer controller exists before the ads start. ClearReports comes last, so
    // a test sees only the reports it causes.
    ScreenTest() {
        world.camera().screenSize = {1080, 1920};
        UiTemplates::ClearCache();
        RegisterFrameworkTemplates();
        RegisterLayerClass<LRewardOffer>("LRewardOffer");
        audio.Attach(world);
        // The clip is stored under its Sounds/ path, while the screen plays it, and the test reads
        // it back, by the bare name.
        audio.AddClip("Sounds/sfx_buttonclick");
        NimbAudioController::Instance()->preferences = &world.Get<PreferenceStore>();
        controller = NimbLayerController::Create();
        EXPECT_NE(controller, nullptr);
        StartAds();
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds() - 1000;
        ClearReports();
    }
    // Null when no advertisement is showing. Each advertisement has to be asked for anew, since a
    // pointer kept from an earlier one is of no use after it closes.
    LAdsSimulated* Ad() { return net->ShowingLayer(); }
    // Looks at the parents as well, so a button inside a hidden group counts as hidden.
    static bool Shown(Button* b) { return b->gameObject()->activeInHierarchy(); }
    // Collects the texts of the notices that are active now. Notices that are switched off are
    // skipped, and without a notify controller the list is empty.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (auto* n = NimbNotifyController::InstanceOrNull())
            for (auto& t : n->notis)
                if (t && t->gameObject()->activeSelf()) out.push_back(t->txtNoti->text);
        return out;
    }
};

TEST_F(ScreenTest, ARewardedVideoCountsDownInRealTimeWhileTheGameIsPausedAndPaysWhenWatched) {
    bool granted = false;
    TovraAdsSdk::ShowRewarded([&](bool ok) { granted = ok; }, "UI_LBreakthrough_BtOk");
    LAdsSimulated* ad = Ad();
    ASSERT_NE(ad, nullptr);
    // Scaled time stands still from here on, so a countdown that used it would stay at 3 s.
    world.time().timeScale = 0;  // the run is paused under the advertisement
    EXPECT_TRUE(controller->IsLayerExisted(LAdsSimulated::kLayerName));
    EXPECT_EQ(ad->txtTitle->text, "Advertisement");
    EXPECT_EQ(ad->txtKind->text, "Rewarded video");
    EXPECT_EQ(ad->txtPlacement->text, "UI_LBreakthrough_BtOk");
    EXPECT_EQ(ad->txtCountdown->text, "3 s");
    EXPECT_FALSE(Shown(ad->btClose));

    StepFor(world, 1.5f);
    // 1.5 s of the 3 s are left and the text rounds up to 2, while the bar shows the exact share,
    // 1.5 / 3 = 0.5.
    EXPECT_EQ(ad->txtCountdown->text, "2 s");
    EXPECT_NEAR(ad->imgProgress->fillAmount(), 0.5f, 0.02f);
    // ClickButton acts like a pointer and returns false when the button cannot be reached: hidden,
    // as here, or covered by another layer, as in the tests below.
    EXPECT_FALSE(ClickButton(ad, "btClose")) << "no close button before the end";
    // 3.1 s in all, just past the end of the video.
    StepFor(world, 1.6f);
    EXPECT_TRUE(ad->Watched());
    EXPECT_FALSE(Shown(ad->btSkip));
    EXPECT_FALSE(granted) << "the reward comes when the video is closed";
    EXPECT_TRUE(ClickButton(ad, "btClose"));
    EXPECT_TRUE(granted);
    EXPECT_FALSE(controller->IsLayerExisted(LAdsSimulated::kLayerName));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(Ad(), nullptr);
}

TEST_F(ScreenTest, SkippingARewardedVideoDeclinesItAndAnInterstitialHasNoSkip) {
    std::vector<bool> rewards;
    TovraAdsSdk::ShowRewarded([&](bool ok) { rewards.push_back(ok); }, "LTreeGold_BtPlantAd");
    // One second into a video of 3 s, so the skip button is still there.
    StepFor(world, 1);
    EXPECT_TRUE(ClickButton(Ad(), "btSkip"));
    EXPECT_EQ(rewards, std::vector<bool>{false});
    // A skipped video was shown, so it counts although it paid nothing.
    EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), 1);
    // FAIL arrives because a second has passed since SHOW; within 0.3 s it would have been
    // dropped.
    EXPECT_EQ(LogAdsArrived().back(), LogAdsQuery("", "REWARDED", "FAIL", "LTreeGold_BtPlantAd"));

    int closed = 0;
    // This fixture does not set the game clock forward. A last show at -100 lies further back than
    // either default gap of 30 or 22 s, however little time has passed.
    TovraAdsSdk::s_lastTimeShowInter() = -100;
    ASSERT_TRUE(TovraAdsSdk::ShowInterstitial([&] { ++closed; }, "UI_LUpgrade_BtBack"));
    LAdsSimulated* ad = Ad();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->txtKind->text, "Interstitial");
    EXPECT_FALSE(Shown(ad->btSkip));
    StepFor(world, 2.1f);
    EXPECT_EQ(closed, 0) << "open until closed";
    EXPECT_TRUE(ClickButton(ad, "btClose"));
    EXPECT_EQ(closed, 1);
}

// Screens opened while an advertisement shows (a bar on the same top stack, a popup) go under it: the
// advertisement keeps its close button and its cover, and the screens take input once it is closed.
TEST_F(ScreenTest, ScreensOpenedUnderAShowingAdvertisementStayUnderIt) {
    TovraAdsSdk::s_lastTimeShowInter() = -100;
    ASSERT_TRUE(TovraAdsSdk::ShowInterstitial("UI_LRank_BtHome"));
    ASSERT_NE(Ad(), nullptr);
    NimbLayer* bar = controller->ShowLayer("LTopCover");
    auto* offer = controller->ShowLayer<LRewardOffer>("LRewardOffer");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(offer, nullptr);
    // Both screens were opened after the advertisement, so plain opening order would put them on
    // top of it.
    world.Step(kFrame);
    EXPECT_FALSE(ClickButton(bar, "btBar")) << "the advertisement covers the bar opened after it";
    EXPECT_FALSE(ClickButton(offer, "btWatch")) << "... and the popup";
    StepFor(world, 2.1f);
    EXPECT_TRUE(ClickButton(Ad(), "btClose"));
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_TRUE(ClickButton(bar, "btBar"));
    controller->HideLayer(bar);
    EXPECT_TRUE(ClickButton(offer, "btWatch"));
}

TEST_F(ScreenTest, TheRewardedButtonPaysShowsTheLoadingToastOrPlaysTheVideo) {
    auto* screen = controller->ShowLayer<LRewardOffer>("LRewardOffer");
    ASSERT_NE(screen, nullptr);

    // A forced outcome answers inside the click, so the gold can be checked without playing a
    // video.
    net->ForceRewarded(Outcome::NotLoaded);
    EXPECT_TRUE(ClickButton(screen, "btWatch"));
    EXPECT_EQ(audio.Played(), std::vector<std::string>{"sfx_buttonclick"});
    // One frame passes before the notices are read.
    world.Step(kFrame);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ads are loading, Please try again!"});
    EXPECT_EQ(screen->gold, 0);

    net->ForceRewarded(Outcome::Declined);
    EXPECT_TRUE(ClickButton(screen, "btWatch"));
    EXPECT_EQ(screen->gold, 0);

    net->ForceRewarded(Outcome::Granted);
    EXPECT_TRUE(ClickButton(screen, "btWatch"));
    EXPECT_EQ(screen->gold, 100);
    const auto names = fanOut.Names();
    // The fan-out also holds the impressions of the shown videos, so this event is counted by name
    // instead of comparing the whole list. One Granted answer gives one event; NotLoaded and
    // Declined give none.
    EXPECT_EQ(std::count(names.begin(), names.end(), "reward_offer_watch"), 1);

    // The real video covers the screen until it is watched and closed.
    net->ForceRewarded(Outcome::Play);
    // Moves past the 0.3 s window, so that the SHOW report of the real video is not dropped after
    // those of the forced ones.
    world.Step(0.31f);
    EXPECT_TRUE(ClickButton(screen, "btWatch"));
    ASSERT_NE(Ad(), nullptr);
    EXPECT_FALSE(ClickButton(screen, "btWatch")) << "the advertisement is on top";
    StepFor(world, 3.1f);
    EXPECT_TRUE(ClickButton(Ad(), "btClose"));
    // 100 from the forced Granted answer and 100 from this video, paid only now that it is closed.
    EXPECT_EQ(screen->gold, 200);
    EXPECT_EQ(LogAdsArrived().back(), LogAdsQuery("", "REWARDED", "COMPLETE", "UI_LRewardOffer_BtWatch"));
    EXPECT_TRUE(ClickButton(screen, "btWatch")) << "the screen takes input again";
}

TEST_F(ScreenTest, BannerAndMediumRectangleAreFramesAtTheEdgesHiddenUnderAFullScreenAdvertisement) {
    TovraAdsSdk::ShowBanner();
    // The rectangle is created and shown on the network directly, whereas the banner goes through
    // TovraAdsSdk.
    net->CreateView(AdFormat::MRec, "simulated-mrec", AdViewPosition::TopCenter);
    net->ShowView("simulated-mrec");
    GameObject* banner = net->ViewObject("simulated-banner");
    GameObject* mrec = net->ViewObject("simulated-mrec");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(mrec, nullptr);
    // No frame has been stepped since the views were made, so the layout is run by hand before
    // their positions are read.
    world.Find("AdsSimulatedViews")->GetComponent<Canvas>()->Layout();
    EXPECT_TRUE(banner->activeInHierarchy());
    EXPECT_TRUE(mrec->activeInHierarchy());
    const Vec2 screen = UiScreenSize(world);
    const auto* b = banner->GetComponent<RectTransform>();
    const auto* m = mrec->GetComponent<RectTransform>();
    EXPECT_NEAR(b->ScreenCenter().x, screen.x / 2, 1);
    // ScreenCenter counts y from the top of the screen, so more than 0.9 of the height is the
    // lowest tenth.
    EXPECT_GT(b->ScreenCenter().y, screen.y * 0.9f) << "banner at the bottom";
    EXPECT_LT(m->ScreenCenter().y, screen.y * 0.3f) << "medium rectangle at the top";
    EXPECT_EQ(banner->FindDeep("txtLabel")->GetComponent<Text>()->text, "Banner advertisement");

    // The banner goes off inside this call and comes back inside the click that closes the video;
    // no frame is stepped between the cause and the check. A null callback is accepted when nobody
    // waits for the answer.
    TovraAdsSdk::ShowRewarded(nullptr, "LUpgrade_BtUpgradeAd");
    EXPECT_FALSE(banner->activeInHierarchy());
    StepFor(world, 3.1f);
    EXPECT_TRUE(ClickButton(Ad(), "btClose"));
    EXPECT_TRUE(banner->activeInHierarchy());
    TovraAdsSdk::HideBanner();
    EXPECT_FALSE(banner->activeInHierarchy());
}

TEST_F(ScreenTest, TheScreensKeepClearOfTheBannerWhileItShows) {
    // A screen with a bar along its bottom edge (the gold bar's place), and one that draws over all.
    auto screen = [&](const char* name, bool ignoreSafeArea) {
        // Anchors from (0, 0) to (1, 0) stretch the bar across the full width, and the pivot on
        // its lower edge rests it on the bottom of its area. Its height is 72 units, so any shift
        // of that edge comes from the area and not from the bar.
        nlohmann::json doc = {
            {"name", name},
            {"components",
             {{{"type", "Canvas"}, {"ignoreSafeArea", ignoreSafeArea}},
              {{"type", "CanvasScaler"}, {"referenceResolution", {750, 1334}}}}},
            {"children",
             {{{"name", "bar"},
               {"rect",
                {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"size", {0, 72}}}}}}}};
        std::string error;
        GameObject* g = UiTemplates::Build(doc, name, nullptr, error);
        // A failed build gives null, and the error text then tells why.
        EXPECT_NE(g, nullptr) << error;
        g->SetActive(true);
        return g->FindDeep("bar")->GetComponent<RectTransform>();
    };
    RectTransform* bar = screen("Menu", false);
    RectTransform* over = screen("Over", true);
    // The bar's lower edge in pointer pixels (from the top of the screen).
    auto barBottom = [&](RectTransform* rt) {
        // Laid out again at each reading, so the result follows the safe area of the moment.
        rt->canvas()->Layout();
        // World corners count y from the bottom, and corner 0 is a lower one. On a screen 1920
        // high, a bar resting on the bottom edge gives 1920 - 0 = 1920.
        return UiScreenSize(world).y - rt->GetWorldCorners()[0].y;
    };
    const Vec2 size = UiScreenSize(world);
    EXPECT_NEAR(barBottom(bar), size.y, 0.5f);

    TovraAdsSdk::ShowBanner();
    world.Step(kFrame);
    GameObject* banner = net->ViewObject("simulated-banner");
    const auto* b = banner->GetComponent<RectTransform>();
    // Corner 1 is an upper one, turned into pixels from the top in the same way, so it compares
    // directly with barBottom.
    const float bannerTop = UiScreenSize(world).y - b->GetWorldCorners()[1].y;
    EXPECT_GT(world.Get<UiSafeArea>().bottom, 0);
    EXPECT_NEAR(barBottom(bar), bannerTop, 1) << "the bar sits on the banner";
    EXPECT_NEAR(barBottom(over), size.y, 0.5f) << "a screen drawn over everything keeps the whole screen";

    TovraAdsSdk::HideBanner();
    // The safe area is read one frame after the banner is shown or hidden; here it must return to
    // exactly 0 and let the bar drop back to the screen edge.
    world.Step(kFrame);
    EXPECT_EQ(world.Get<UiSafeArea>().bottom, 0);
    EXPECT_NEAR(barBottom(bar), size.y, 0.5f);
}

}  // namespace
