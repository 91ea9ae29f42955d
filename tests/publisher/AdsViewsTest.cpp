// The loading and developer views of the advertisement buttons, built from templates.
#include <nlohmann/json.hpp>

#include "AdsFixture.h"
#include "publisher/AdsViews.h"
#include "services/NimbGameConfig.h"
#include "ui/UiTemplate.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

struct AdsViewsTest : AdsFixture {
    // Null until Build has run, and Child dereferences it, so every test calls Build before it
    // looks up a child.
    GameObject* button = nullptr;
    GameObject* Child(const char* name) { return button->FindDeep(name); }

    // A rewarded button with a loading badge and a developer stand-in, and a button that developer
    // builds swap for another.
    void Build() {
        RegisterAdsViewTemplates();
        // "loading", "free" and "note" start hidden and "video" starts shown, so any other state
        // the tests see was set by the two components.
        const auto doc = nlohmann::json::parse(R"({
            "name": "btWatch",
            "components": [{"type": "AdsLoading", "goAdsLoading": "loading", "goAdsDeveloper": "free"},
                           {"type": "AdsDevelop", "goAdHides": ["video"], "goAdShows": ["free", "note"]}],
            "children": [{"name": "loading", "active": false}, {"name": "free", "active": false},
                         {"name": "note", "active": false}, {"name": "video"}]})");
        std::string error;
        button = UiTemplates::Build(doc, "btWatch", nullptr, error);
        ASSERT_NE(button, nullptr) << error;
        button->SetActive(true);
        world.Step(kFrame);
    }
};

TEST_F(AdsViewsTest, TheLoadingBadgeShowsExactlyWhileNoRewardedVideoIsReady) {
    TovraAdsSdk::InitAds();  // the first load takes half a second
    Build();
    EXPECT_TRUE(Child("loading")->activeSelf());
    // Long enough for both waits: the load that takes 0.5 s and the next check of the badge, which
    // comes within a second.
    StepFor(world, 1.1f);
    EXPECT_FALSE(Child("loading")->activeSelf()) << "checked again within a second";
    net->ForceRewarded(SimulatedAdNetwork::RewardedOutcome::NotLoaded);
    StepFor(world, 1.1f);
    EXPECT_TRUE(Child("loading")->activeSelf());

    // activeSelf is the child's own flag, so it still reads true under a hidden parent. A video is
    // ready again by then, and the flag staying as it was shows that nobody checked.
    button->SetActive(false);  // the check stops with the button
    net->ForceRewarded(SimulatedAdNetwork::RewardedOutcome::Play);
    StepFor(world, 2);
    EXPECT_TRUE(Child("loading")->activeSelf());
    button->SetActive(true);
    // A single frame has to do here: the check runs as soon as the button is back, not a second
    // later.
    world.Step(kFrame);
    EXPECT_FALSE(Child("loading")->activeSelf()) << "and starts again when it is shown";
    EXPECT_TRUE(Child("video")->activeSelf()) << "outside developer builds nothing is swapped";
    EXPECT_FALSE(Child("free")->activeSelf());
}

TEST_F(AdsViewsTest, DeveloperBuildsShowTheDeveloperObjectsInstead) {
    // Set before Build so that the components find the flag when they start. InitAds is not
    // called, so no rewarded video is ready, the state in which the badge would show outside
    // developer builds.
    world.Get<NimbGameConfig>().isDeveloper = true;
    Build();
    StepFor(world, 1.1f);
    EXPECT_FALSE(Child("loading")->activeSelf()) << "no loading badge without advertising";
    EXPECT_TRUE(Child("free")->activeSelf());
    EXPECT_TRUE(Child("note")->activeSelf());
    EXPECT_FALSE(Child("video")->activeSelf());
}

}  // namespace
