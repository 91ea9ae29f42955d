#pragma once
// A world with the advertising layer started on the simulated network, a wall clock that moves only
// when told, and every analytics event kept. Without a layer controller the network plays its
// full-screen advertisements unseen (ScreenAdsFixture adds the screens).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/AppUtils.h"
#include "publisher/IAdsManager.h"
#include "publisher/RemoteConfig.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraSdk.h"
#include "test_support/RecordingAnalytics.h"
#include "test_support/RecordingAudioDevice.h"
#include "test_support/UiDriver.h"

namespace zavrik::test {

using namespace zavrik::Tovra;

// Engine log lines written while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    int id = log::AddSink([this](log::Level, std::string_view l) { lines.emplace_back(l); });
    ~LogCapture() { log::RemoveSink(id); }
    bool Has(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

struct AdsFixture : ::testing::Test {
    ManualClock clock;           // outlives the world
    RecordingAudioDevice audio;  // outlives the world; attached by the tests that play sounds
    World world;
    RecordingAnalytics analytics{world};
    SimulatedAdNetwork* net = nullptr;

    static SimulatedAdNetwork::Settings FastAds() {
        SimulatedAdNetwork::Settings s;
        s.loadDelay = 0.5f;
        s.fullScreenSeconds = 2;
        s.rewardedSeconds = 3;
        return s;
    }

    explicit AdsFixture(SimulatedAdNetwork::Settings settings = FastAds()) {
        world.Provide<IWallClock>(&clock);
        world.resources().SetRoots({ZAVRIK_ASSET_DIR, ZAVRIK_GEN_ASSET_DIR, ZAVRIK_TEST_DATA_DIR});
        world.Emplace<TovraConfig>(SimulatedAdNetwork::Units());
        net = &SimulatedAdNetwork::Install(world, settings);
        TovraSdk::timeFirstOpen() = AppUtils::CurrentTimeSeconds();
        TovraSdk::isInitialized() = true;
    }
    // Starts the layer and lets every unit load.
    // The first app-open chance is taken as the boot takes it, before anything has loaded.
    void StartAds() {
        TovraAdsSdk::InitAds();
        TovraAppOpenManager::needShowAppOpenFirst() = false;
        StepFor(world, 1.0f);
    }
    ~AdsFixture() override { world.Withdraw<IWallClock>(&clock); }

    // Sets the game clock (scaled seconds since the world started) without stepping frames.
    void SetGameClock(double t) { world.time().time = t; }
    // The events of that name, in order.
    std::vector<EventParams> Events(const std::string& name) const {
        std::vector<EventParams> out;
        for (auto& e : analytics.events)
            if (e.name == name) out.push_back(e.parameters);
        return out;
    }
};

// A "log_ads" record as the reporter builds it.
inline EventParams LogAdsParams(EventParams pairs, const char* type, const char* state,
                                const std::string& placement, int32_t countPlay = 0) {
    for (auto v :
         {EventValue(std::string("type")), EventValue(std::string(type)), EventValue(std::string("state")),
          EventValue(std::string(state)), EventValue(std::string("placement")), EventValue(placement),
          EventValue(std::string("countPlay")), EventValue(countPlay)})
        pairs.push_back(v);
    return pairs;
}

}  // namespace zavrik::test
