#pragma once
// The desktop's ad mediation: an ad network of our own that behaves like a real one. Loads answer
// after a delay of real time (or fail, when told to); a full-screen advertisement opens the layer
// "LAdsSimulated" above every screen (without a layer controller it plays unseen for its length);
// banners and medium rectangles are labelled frames at the bottom and top edge of the screen.
//
//   auto& net = SimulatedAdNetwork::Install(world);         // the world's IAdMediation
//   net.settings.failLoads = true;                          // no fill from now on
//   net.ForceRewarded(RewardedOutcome::Declined);           // tests: no waiting, no layer

#include <cstdint>
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "publisher/IAdMediation.h"
#include "publisher/TovraConfig.h"

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

class LAdsSimulated;

class SimulatedAdNetwork final : public IAdMediation {
  public:
    struct Settings {
        float loadDelay = 1;      // real seconds from a load request to its answer
        bool failLoads = false;   // every load answers "no fill"
        float failLoadShare = 0;  // this share of the loads answers "no fill" (drawn from `seed`)
        uint64_t seed = 1;
        bool failShows = false;       // every show fails to display (the advertisement is used up)
        float fullScreenSeconds = 5;  // countdown of interstitial and app-open advertisements
        float rewardedSeconds = 10;   // countdown of a rewarded video
        double revenue = 0.0125;      // USD per impression
    };
    // Outcomes of a rewarded video that tests force: granted or declined at once, or nothing loaded.
    enum class RewardedOutcome { Play, Granted, Declined, NotLoaded };

    static constexpr const char* kNetworkName = "Simulated";
    static constexpr const char* kViewsTemplate = "UI/Ads/AdsSimulatedViews";

    explicit SimulatedAdNetwork(World& world, Settings settings);
    explicit SimulatedAdNetwork(World& world) : SimulatedAdNetwork(world, Settings{}) {}
    ~SimulatedAdNetwork() override;
    // Makes a network the world's IAdMediation (owned by the world) and returns it.
    static SimulatedAdNetwork& Install(World& world, Settings settings);
    static SimulatedAdNetwork& Install(World& world) { return Install(world, Settings{}); }
    // A configuration with one unit of this network per format.
    static TovraConfig Units();

    Settings settings;
    // Replaces the settings and restarts the draws of the failing loads from their seed.
    void Configure(const Settings& s) {
        settings = s;
        random_.Seed(s.seed);
    }
    // Play (the default) shows the real advertisement.
    void ForceRewarded(RewardedOutcome outcome) { forced_ = outcome; }

    // ---- IAdMediation ----
    void Initialize(std::function<void()> onInitialized) override;
    void SetCallbacks(AdFormat format, AdCallbacks callbacks) override;
    void Load(AdFormat format, const std::string& adUnit) override;
    bool IsReady(AdFormat format, const std::string& adUnit) const override;
    void Show(AdFormat format, const std::string& adUnit, const std::string& placement) override;
    void CreateView(AdFormat format, const std::string& adUnit, AdViewPosition position) override;
    void SetViewBackgroundColor(const std::string& adUnit, Color color) override;
    void ShowView(const std::string& adUnit) override;
    void HideView(const std::string& adUnit) override;

    // ---- what a test looks at ----
    int32_t LoadRequests(AdFormat format) const;
    int32_t LoadFailures(AdFormat format) const;
    // The advertisement layer on screen, or null.
    LAdsSimulated* ShowingLayer() const;
    bool IsShowing() const { return showing_; }
    bool IsViewShown(const std::string& adUnit) const;
    // The frame object of a view (null before CreateView or without a screen).
    GameObject* ViewObject(const std::string& adUnit) const;

  private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool loaded = false;
        bool loading = false;
        uint64_t pendingLoad = 0;  // tween id
        bool viewShown = false;
        AdViewPosition position = AdViewPosition::BottomCenter;
    };
    AdInfo Info(AdFormat format, const std::string& adUnit, const std::string& placement) const;
    // Calls one callback of `format` (a copy: it may replace the callbacks).
    template <typename Fn, typename... Args>
    void Emit(AdFormat format, Fn AdCallbacks::*event, const Args&... args) {
        auto it = callbacks_.find(format);
        if (it == callbacks_.end()) return;
        Fn fn = it->second.*event;
        if (fn) fn(args...);
    }
    void Finish(AdFormat format, const std::string& adUnit, const AdInfo& info);
    void UpdateViews();
    GameObject* Views();

    World& world_;
    std::map<AdFormat, AdCallbacks> callbacks_;
    std::map<std::string, Unit> units_;
    std::map<AdFormat, int32_t> loadRequests_, loadFailures_;
    RewardedOutcome forced_ = RewardedOutcome::Play;
    Random random_;  // the network's own: the game's draws stay as they are
    bool showing_ = false;
    Ref<LAdsSimulated> layer_;
    uint64_t unseenTimer_ = 0;
    Ref<GameObject> views_;
};

}  // namespace zavrik::Tovra
