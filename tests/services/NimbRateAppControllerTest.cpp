/*
 * Tests the controller that prepares a store review, launches it and remembers that it ran.
 * ScriptedStoreClient counts each request and launch in a ScriptedStore and parks the callback
 * there, so a test decides through GrantRequest and EndLaunch when and how the store answers. A
 * full round goes from request to grant, then ShowRate, then the end of the launch. StartProcess
 * swaps the controller but keeps the world and its preferences, which plays a later start of the
 * app.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbRateAppController.h"
#include "test_support/RecordingAnalytics.h"

using namespace zavrik;

namespace {

// A store-review client that keeps its callbacks for the test to answer.
struct ScriptedStore {
    int requests = 0, launches = 0;
    // Empty while no request is waiting for an answer, which is how GrantRequest notices that
    // nothing was asked.
    std::function<void(std::optional<StoreReviewRequest>)> pendingRequest;
    std::function<void(bool)> pendingLaunch;
    std::string storePage = "https://store.example/app";
};

// Holds only a reference to the store, because every controller makes its own client while the
// counts have to carry on across them.
class ScriptedStoreClient : public IStoreReview {
  public:
    explicit ScriptedStoreClient(ScriptedStore& s) : s_(s) {}
    void RequestReviewFlow(std::function<void(std::optional<StoreReviewRequest>)> done) override {
        ++s_.requests;
        s_.pendingRequest = std::move(done);
    }
    void LaunchReviewFlow(StoreReviewRequest, std::function<void(bool)> done) override {
        ++s_.launches;
        s_.pendingLaunch = std::move(done);
    }
    std::string StorePageUrl() const override { return s_.storePage; }

  private:
    ScriptedStore& s_;
};

struct RateFixture : ::testing::Test {
    World world;
    RecordingAnalytics analytics{world};
    ScriptedStore store;
    std::vector<std::string> opened;
    NimbRateAppController* rate = nullptr;

    RateFixture() {
        world.platform().openUrl = [this](const std::string& url) { opened.push_back(url); };
        StartProcess();
    }
    // A new process on the same preference store: a fresh controller that starts and asks.
    void StartProcess() {
        if (rate) {
            GameObject::Destroy(rate->gameObject());
            // A frame is stepped after Destroy so that the old controller is gone before the new
            // one is created.
            world.Step(0.016f);
        }
        rate = world.CreateObject("Rate")->AddComponent<NimbRateAppController>();
        // Has to be set before the step below, because the controller starts in that step and asks
        // the store for a request.
        rate->makeClient = [this] { return std::make_unique<ScriptedStoreClient>(store); };
        world.Step(0.016f);
    }
    void GrantRequest() {
        ASSERT_TRUE(store.pendingRequest);
        // The slot is emptied before the callback runs, so a new request made from inside the
        // callback is kept and not wiped.
        std::exchange(store.pendingRequest, nullptr)(StoreReviewRequest{7});
    }
    void EndLaunch(bool ok) {
        ASSERT_TRUE(store.pendingLaunch);
        std::exchange(store.pendingLaunch, nullptr)(ok);
    }
    // Counts the analytics events that report a review shown by the store; a launch that failed
    // must not add one.
    int Opened() const {
        int n = 0;
        for (auto& e : analytics.events) n += e.name == "open_ratenative";
        return n;
    }
};

}  // namespace

TEST_F(RateFixture, AReviewThatRanIsNeverAskedForAgainAlsoInLaterProcesses) {
    // Starting the controller in the fixture's constructor has already sent this request.
    EXPECT_EQ(store.requests, 1);
    GrantRequest();
    rate->ShowRate();
    ASSERT_EQ(store.launches, 1);
    EXPECT_FALSE(rate->_playReviewInfo) << "one launch uses the request up";
    EndLaunch(true);
    EXPECT_EQ(Opened(), 1);
    // The flag is kept in the preferences, which outlast the controller; the new process below
    // finds it there and does not ask.
    EXPECT_EQ(world.Get<PreferenceStore>().GetInt(NimbRateAppController::kIgnoreKey, 0), 1);
    EXPECT_TRUE(opened.empty());

    rate->StartWaitReviewInfo();  // the game scene's start-up
    // Coming back from a pause must not ask again either, and the count stays at 1 through all the
    // steps below.
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    rate->StartWaitReviewInfo();
    StartProcess();
    rate->StartWaitReviewInfo();
    EXPECT_EQ(store.requests, 1);
    EXPECT_FALSE(rate->allowShowRate);
}

TEST_F(RateFixture, AFailedLaunchOpensTheStorePageAndTheAskingGoesOn) {
    GrantRequest();
    rate->ShowRate();
    EndLaunch(false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store.example/app?id=com.tovra.zavrik");
    EXPECT_EQ(Opened(), 0);
    // The flag stays at 0 after a failed launch, so the next call is free to ask again.
    EXPECT_EQ(world.Get<PreferenceStore>().GetInt(NimbRateAppController::kIgnoreKey, 0), 0);

    rate->StartWaitReviewInfo();
    EXPECT_EQ(store.requests, 2);
    GrantRequest();
    StartProcess();
    // One request at the start, one after the failed launch and one from the new controller, which
    // does not inherit the request granted to the old one.
    EXPECT_EQ(store.requests, 3);
}

TEST_F(RateFixture, NothingHappensBeforeTheRequestIsPreparedOrWhenTheStoreRefuses) {
    rate->ShowRate();  // asked, not answered yet
    rate->StartWaitReviewInfo();
    EXPECT_EQ(store.requests, 1) << "one request at a time";
    // An empty answer is the store's refusal. It leaves nothing to launch, so ShowRate then
    // neither launches nor falls back to the store page.
    std::exchange(store.pendingRequest, nullptr)(std::nullopt);
    rate->ShowRate();
    EXPECT_EQ(store.launches, 0);
    EXPECT_TRUE(opened.empty());
    rate->StartWaitReviewInfo();
    EXPECT_EQ(store.requests, 2) << "a refused request is asked for again";
}

TEST_F(RateFixture, AnAnswerArrivingAfterTheControllerIsGoneIsDropped) {
    // Taken out of the store so that the test can hold the callback until after the controller has
    // been destroyed.
    auto answer = std::exchange(store.pendingRequest, nullptr);
    GameObject::Destroy(rate->gameObject());
    world.Step(0.016f);
    rate = nullptr;
    answer(StoreReviewRequest{1});  // must not touch the destroyed controller
    SUCCEED();
}

TEST(NimbRateAppController, StoreLinkAddsTheApplicationIdentifier) {
    // A page without a query gets ?id= and one that has a query gets &id=, so hl=fr is kept. An
    // empty page stays empty and does not turn into a lone query.
    struct Case {
        const char* page;
        const char* want;
    } cases[] = {
        {"", ""},
        {"https://s.example/details", "https://s.example/details?id=com.tovra.zavrik"},
        {"https://s.example/details?hl=fr", "https://s.example/details?hl=fr&id=com.tovra.zavrik"},
    };
    for (auto& c : cases) EXPECT_EQ(NimbRateAppController::StoreLink(c.page), c.want) << c.page;
}

TEST(NimbRateAppController, WithoutAStorePageNothingIsOpened) {
    World world;
    std::vector<std::string> opened;
    world.platform().openUrl = [&](const std::string& url) { opened.push_back(url); };
    // makeClient is left at its default here, which gives no store page, so openUrl must not be
    // called.
    auto* rate = world.CreateObject("Rate")->AddComponent<NimbRateAppController>();
    world.Step(0.016f);
    rate->OpenLinkRateApp();
    EXPECT_TRUE(opened.empty());
}
