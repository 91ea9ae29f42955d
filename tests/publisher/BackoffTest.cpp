#include <map>

#include "AdsFixture.h"
#include "publisher/AdsMax.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// A mediation whose loads the test answers by hand; it notes when each load was asked for.
class ScriptedMediation final : public IAdMediation {
  public:
    std::map<AdFormat, AdCallbacks> callbacks;
    std::map<AdFormat, std::vector<double>> loads;  // real seconds of each request
    World* world = nullptr;

    void Initialize(std::function<void()> done) override { done(); }
    void SetCallbacks(AdFormat f, AdCallbacks c) override { callbacks[f] = std::move(c); }
    void Load(AdFormat f, const std::string&) override { loads[f].push_back(world->time().unscaledTime); }
    bool IsReady(AdFormat, const std::string&) const override { return false; }
    void Show(AdFormat, const std::string&, const std::string&) override {}
    void CreateView(AdFormat, const std::string&, AdViewPosition) override {}
    void SetViewBackgroundColor(const std::string&, Color) override {}
    void ShowView(const std::string&) override {}
    void HideView(const std::string&) override {}

    void Fail(AdFormat f) { callbacks[f].loadFailed("unit", AdError{204, "No fill"}); }
    void Succeed(AdFormat f) { callbacks[f].loaded("unit", AdInfo{}); }
};

struct BackoffTest : ::testing::Test {
    World world;
    ScriptedMediation* mediation = nullptr;
    std::unique_ptr<AdsMax> ads;
    BackoffTest() {
        world.Emplace<TovraConfig>(SimulatedAdNetwork::Units());
        auto m = std::make_unique<ScriptedMediation>();
        m->world = &world;
        mediation = m.get();
        world.Add<IAdMediation>(std::move(m));
        ads = std::make_unique<AdsMax>(world);
        world.time().timeScale = 0;  // the reloads wait in real time
    }
    // Fails the last load and returns how long the wrapper waited before asking again.
    double FailAndWait(AdFormat f) {
        auto& loads = mediation->loads[f];
        const size_t before = loads.size();
        const double failedAt = world.time().unscaledTime;
        mediation->Fail(f);
        for (int i = 0; i < 70 * 60 && loads.size() == before; ++i) world.Step(kFrame);
        return loads.size() > before ? loads.back() - failedAt : -1;
    }
};

TEST_F(BackoffTest, FailedLoadsRetryAfterDoublingDelaysCappedAt64SecondsAndASuccessResets) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        ASSERT_EQ(mediation->loads[f].size(), 1u) << "each unit loads once the SDK is up";
        for (double expected : {2, 4, 8, 16, 32, 64, 64, 64})
            EXPECT_NEAR(FailAndWait(f), expected, 2.5 * kFrame) << "format " << int(f);
        mediation->Succeed(f);
        EXPECT_NEAR(FailAndWait(f), 2, 2.5 * kFrame) << "the count restarts after a load";
    }
    EXPECT_EQ(ads->_interstitialRetryAttempt, 1);
    EXPECT_EQ(ads->_rewardedRetryAttempt, 1);
}

TEST_F(BackoffTest, ANewFailureReplacesThePendingReloadAndTheOtherFormatsAreNotRetried) {
    mediation->Fail(AdFormat::Interstitial);
    mediation->Fail(AdFormat::Interstitial);  // attempts 2: one reload after 4 s, not two
    StepFor(world, 5);
    EXPECT_EQ(mediation->loads[AdFormat::Interstitial].size(), 2u);
    const size_t appOpen = mediation->loads[AdFormat::AppOpen].size();
    if (mediation->callbacks[AdFormat::AppOpen].loadFailed)
        mediation->callbacks[AdFormat::AppOpen].loadFailed("unit", AdError{});
    StepFor(world, 3);
    EXPECT_EQ(mediation->loads[AdFormat::AppOpen].size(), appOpen);
}

TEST_F(BackoffTest, TheWrapperGoingFirstLeavesNoReloadBehind) {
    mediation->Fail(AdFormat::Rewarded);
    ads.reset();
    StepFor(world, 3);
    EXPECT_EQ(mediation->loads[AdFormat::Rewarded].size(), 1u);
    mediation->Fail(AdFormat::Rewarded);  // a callback after the wrapper is gone does nothing
    StepFor(world, 3);
    EXPECT_EQ(mediation->loads[AdFormat::Rewarded].size(), 1u);
}

}  // namespace

namespace {

// The desktop network with a share of its loads failing: the wrapper's back-off carries every
// format through to a loaded advertisement, and the same seed fails the same loads.
TEST(SimulatedNetworkBackoff, AShareOfFailingLoadsIsRetriedUntilEachFormatLoads) {
    auto play = [](float share) {
        World world;
        world.Emplace<TovraConfig>(SimulatedAdNetwork::Units());
        SimulatedAdNetwork::Settings s;
        s.loadDelay = 0.25f;
        s.failLoadShare = share;
        s.seed = 3;
        SimulatedAdNetwork& net = SimulatedAdNetwork::Install(world, s);
        AdsMax ads(world);
        StepFor(world, 400, 0.25f);
        EXPECT_TRUE(ads.IsInterstitialReady()) << share;
        EXPECT_TRUE(ads.IsRewardedReady()) << share;
        return std::pair{net.LoadFailures(AdFormat::Interstitial), net.LoadFailures(AdFormat::Rewarded)};
    };
    EXPECT_EQ(play(0), (std::pair{0, 0}));
    const auto failed = play(0.7f);
    EXPECT_GT(failed.first + failed.second, 0);
    EXPECT_EQ(play(0.7f), failed);
}

}  // namespace
