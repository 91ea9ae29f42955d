// A seeded autopilot plays the real game through its buttons on the simulated ad network, with the
// wall clock moving with the frames. Every advertisement the game asks the network to show is
// checked against the pacing rules at that moment, and every rewarded video it shows must pay.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GamePlayer.h"
#include "engine/DateTime.h"
#include "publisher/AppUtils.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraSdk.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using namespace zavrik::test;
using namespace zavrik::Tovra;

namespace {

// The session's wall clock: a fixed start plus the frames' unscaled time.
class FrameClock final : public IWallClock {
  public:
    explicit FrameClock(World& world) : world_(world) {}
    DateTime Now() const override { return start_.AddSeconds(world_.time().unscaledTime); }
    DateTime UtcNow() const override { return Now(); }

  private:
    World& world_;
    DateTime start_ = DateTime::FromParts(2026, 12, 24, 12);
};

// Stands between the advertising layer and the simulated network and judges every show by the
// rules: nothing before 60 s after the first open, then a gap since the last full-screen
// advertisement of 60 s up to 60 s, 30 s up to 300 s and 22 s after; never a blocked placement;
// never during a new player's first run before its 15th kill.
class JudgedMediation final : public IAdMediation {
  public:
    JudgedMediation(World& world, IAdMediation& network, std::set<std::string> blocked)
        : world_(world), network_(network), blocked_(std::move(blocked)) {}

    std::map<AdFormat, int> shows, hidden;
    int rewards = 0;
    bool firstRunLocked = true;  // a fresh profile: cleared once its first run reaches 15 kills

    void Initialize(std::function<void()> done) override { network_.Initialize(std::move(done)); }
    void SetCallbacks(AdFormat format, AdCallbacks c) override {
        c.hidden = [this, format, next = c.hidden](const std::string& unit, const AdInfo& info) {
            ++hidden[format];
            lastFullScreen_ = world_.time().time;
            if (next) next(unit, info);
        };
        c.rewardReceived = [this, next = c.rewardReceived](const std::string& unit, const AdInfo& info) {
            ++rewards;
            if (next) next(unit, info);
        };
        network_.SetCallbacks(format, std::move(c));
    }
    void Load(AdFormat f, const std::string& unit) override { network_.Load(f, unit); }
    bool IsReady(AdFormat f, const std::string& unit) const override { return network_.IsReady(f, unit); }
    void Show(AdFormat format, const std::string& unit, const std::string& placement) override {
        const double now = world_.time().time;
        if (format == AdFormat::Interstitial) {
            const double elapsed = double(AppUtils::CurrentTimeSeconds() - TovraSdk::timeFirstOpen());
            const double gap = elapsed > 300 ? 22 : elapsed > 60 ? 30 : 60;
            EXPECT_GE(elapsed, 60) << placement;
            EXPECT_GE(now - lastFullScreen_, gap - 1e-3) << placement << " at " << elapsed << " s";
            EXPECT_EQ(blocked_.count(placement), 0u) << placement;
            EXPECT_FALSE(firstRunLocked) << placement << " during the first run";
        }
        if (format == AdFormat::Rewarded) rewardedPlacements.insert(placement);
        ++shows[format];
        lastFullScreen_ = now;
        network_.Show(format, unit, placement);
    }
    void CreateView(AdFormat f, const std::string& unit, AdViewPosition p) override {
        network_.CreateView(f, unit, p);
    }
    void SetViewBackgroundColor(const std::string& unit, Color c) override {
        network_.SetViewBackgroundColor(unit, c);
    }
    void ShowView(const std::string& unit) override { network_.ShowView(unit); }
    void HideView(const std::string& unit) override { network_.HideView(unit); }

    std::set<std::string> rewardedPlacements;

  private:
    World& world_;
    IAdMediation& network_;
    std::set<std::string> blocked_;
    double lastFullScreen_ = 0;
};

TEST(AdsBot, InterstitialsOnlyWhereThePacingAllowsAndEveryRewardedVideoPays) {
    TempDir dir;
    // Both outlive the session, which is handed them.
    std::unique_ptr<FrameClock> clock;
    std::unique_ptr<JudgedMediation> judged;
    Player p(dir.path);
    clock = std::make_unique<FrameClock>(p.world());
    p.world().Provide<IWallClock>(clock.get());
    ASSERT_TRUE(p.Boot());
    ASSERT_TRUE(RemoteConfig::LoadFromJsonText(R"({"blockAdsStr":"UI_LRank_BtNext"})"));
    SimulatedAdNetwork& network = p.ads();
    judged = std::make_unique<JudgedMediation>(p.world(), network, std::set<std::string>{"UI_LRank_BtNext"});
    JudgedMediation& judge = *judged;
    p.world().Provide<IAdMediation>(&judge);  // before the splash scene starts the advertising layer

    ASSERT_TRUE(p.WaitForLayer("LMainMenu"));
    EXPECT_TRUE(network.IsViewShown("simulated-banner")) << "the game scene shows the banner once it stands";
    auto* pilot = p.world().CreateObject("Pilot")->AddComponent<BattleAutopilot>(5);
    pilot->keepPlaying = true;
    pilot->maxRevives = 1;
    pilot->jumpChance = 0.5f;
    pilot->carelessChance = 0.6f;  // short runs
    p.world().DontDestroyOnLoad(pilot->gameObject());
    const int runs = 4;
    ASSERT_TRUE(p.WaitFor(
        "the autopilot's runs",
        [&] {
            if (GamePlayController* gc = p.run(); gc && judge.firstRunLocked && gc->totalKill >= 15)
                judge.firstRunLocked = false;
            if (pilot->runsEnded() >= 1) judge.firstRunLocked = false;
            return pilot->runsEnded() >= runs;
        },
        runs * kRunSeconds));
    p.Settle(15);  // an advertisement still on screen ends

    EXPECT_GT(judge.shows[AdFormat::Interstitial], 0) << "the runs met no interstitial";
    EXPECT_GE(judge.rewardedPlacements.size(), 2u) << "the autopilot watched videos for too few buttons";
    EXPECT_EQ(judge.hidden[AdFormat::Rewarded], judge.shows[AdFormat::Rewarded]);
    EXPECT_EQ(judge.rewards, judge.shows[AdFormat::Rewarded]) << "every video watched to its end pays";
    EXPECT_EQ(TovraAdsSdk::GetAdsCountToday(), judge.shows[AdFormat::Rewarded]);
    EXPECT_FALSE(TovraAdsSdk::_rewardIsShowing());
    p.Quit();
}

}  // namespace
