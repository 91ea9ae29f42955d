#pragma once
// A world with the advertising layer started on the simulated network, a wall clock that moves only
// when told, and the reporter's destinations as the game has them: the event-log client started
// against a local service, the analytics service (its events file in the data folder) and the
// analytics fan-out with the analytics service and a recording logger in the attribution service's
// place. Without a layer controller the network plays its full-screen advertisements unseen
// (ScreenTest adds the screens).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "eventlog/EventLogRig.h"
#include "eventlog/EventLogService.h"
#include "publisher/AppUtils.h"
#include "publisher/EventLines.h"
#include "publisher/FirebaseLogger.h"
#include "publisher/FirebaseManager.h"
#include "publisher/IAdsManager.h"
#include "publisher/RemoteConfig.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraLogger.h"
#include "publisher/TovraSdk.h"
#include "services/FileHelper.h"
#include "test_support/RecordingAudioDevice.h"
#include "test_support/RecordingLogger.h"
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
    EventLogService eventLog;    // outlives the world's HTTP client
    RecordingLogger fanOut;      // a logger of the fan-out, in the attribution service's place
    EventLogRig rig{eventLog.BaseUrl()};
    World& world = rig.world;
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
        TovraConfig units = SimulatedAdNetwork::Units();
        units.eventLogBaseUrl = rig.config.eventLogBaseUrl;
        units.appToken = rig.config.appToken;
        rig.config = units;
        net = &SimulatedAdNetwork::Install(world, settings);
        // The services the publisher start brings up before advertising; the session starts in the
        // first frame.
        rig.Start();
        FirebaseManager::firebaseInitialized() = true;
        TovraLogger& fanOutRoot = TovraLogger::Init(world);
        fanOutRoot.AddLogger(std::make_unique<FirebaseLogger>());
        fanOutRoot.AddLogger(&fanOut);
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

    // Lets the event-log requests started so far reach the service (at most 10 s of real time).
    void Deliver() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rig.http.InFlight() > 0 && std::chrono::steady_clock::now() < end) rig.http.Poll(5);
    }
    // What arrived since the last ClearReports(): the query of every "log_ads" record, in order ...
    std::vector<std::string> LogAdsArrived() {
        Deliver();
        std::vector<std::string> out;
        const auto arrivals = eventLog.Arrivals("log");
        for (size_t i = logSeen_; i < arrivals.size(); ++i)
            if (arrivals[i].name == "log_ads") {
                const std::string& target = arrivals[i].target;
                const size_t q = target.find('?');
                out.push_back(q == std::string::npos ? "" : target.substr(q + 1));
            }
        return out;
    }
    // ... and every event of the analytics service, as its line without the time stamp.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> out;
        std::ifstream in(FileHelper::GetPath(Tovra::kAnalyticsEventsFile));
        for (std::string line; std::getline(in, line);) {
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
            j.erase("time");
            out.push_back(j.dump());
        }
        return out;
    }
    // Forgets what every destination got so far.
    void ClearReports() {
        Deliver();
        logSeen_ = eventLog.Arrivals("log").size();
        std::filesystem::remove(FileHelper::GetPath(Tovra::kAnalyticsEventsFile));
        fanOut.events.clear();
        fanOut.revenues.clear();
    }

  private:
    size_t logSeen_ = 0;
};

// A "log_ads" record's query as it reaches the event log: the caller's pairs ("level=_i3&"), then
// the type, the state, the placement and the play count.
inline std::string LogAdsQuery(const std::string& pairs, const char* type, const char* state,
                               const std::string& placement, int32_t countPlay = 0) {
    return pairs + "type=" + type + "&state=" + state + "&placement=" + placement + "&countPlay=_i" +
           std::to_string(countPlay);
}

}  // namespace zavrik::test
