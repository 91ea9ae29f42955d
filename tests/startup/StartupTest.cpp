// The game's start with its real services: the order of the publisher start, a start with every
// address empty (nothing leaves the machine), and the game log of a start and a run at a local
// endpoint.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "StartupFixture.h"
#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/GamePlayController.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/AdjustManager.h"
#include "publisher/EventLines.h"
#include "publisher/FirebaseManager.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraSdk.h"
#include "screens/SceneList.h"
#include "test_support/BootedWorld.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;
using zavrik::test::LogLines;

// First-open time, then the attribution service, the analytics service and advertising, each
// started after the one before it.
TEST(PublisherStart, TheServicesStartInTheirOrder) {
    zavrik::testing::BootedWorld bw(3);
    ASSERT_TRUE(bw.Boot()) << bw.error;
    PreferenceStore& prefs = bw.world.Get<PreferenceStore>();
    std::vector<std::string> seen;
    LogLines log;
    log.onLine = [&](std::string_view line) {
        for (const char* step : {"AdjustManager Init", "FirebaseManager Init"})
            if (line.find(step) != std::string_view::npos)
                seen.push_back(
                    std::string(step) + ": first open " +
                    (prefs.GetString(Tovra::TovraSdk::kPrefTimeFirstOpen, "0") != "0" ? "set" : "-") +
                    ", attribution " + (Tovra::AdjustManager::IsStarted() ? "on" : "off") + ", analytics " +
                    (Tovra::FirebaseManager::firebaseInitialized() ? "on" : "off") + ", ads " +
                    (Tovra::TovraAdsSdk::s_adsManager() ? "on" : "off"));
    };
    Tovra::TovraSdk::InitOnStartup();
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "AdjustManager Init: first open set, attribution off, analytics off, ads off",
                        "FirebaseManager Init: first open set, attribution on, analytics off, ads off",
                    }));
    EXPECT_TRUE(Tovra::FirebaseManager::firebaseInitialized());
    EXPECT_NE(Tovra::TovraAdsSdk::s_adsManager(), nullptr);
    EXPECT_TRUE(Tovra::TovraSdk::isInitialized());
}

// The game as shipped (every address empty) starts, reaches "GamePlay" and asks for nothing on the
// network; its analytics and attribution services keep their events in the data folder.
TEST(OfflineStart, WithEveryAddressEmptyNothingIsSent) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.frames = 60 * 6;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    session.Run();
    World& w = session.world();
    EXPECT_EQ(w.Get<SceneList>().current(), "GamePlay");
    EXPECT_EQ(w.Get<HttpClient>().RequestsSent(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.File(Tovra::kAnalyticsEventsFile)));
    EXPECT_TRUE(std::filesystem::exists(dir.File(Tovra::kAttributionEventsFile)));
}

namespace {

// A copy of the shipped publisher configuration with the game-log address set, in its own asset root.
std::string AssetsWithGameLog(const TempDir& dir, const std::string& url) {
    std::ifstream in(std::string(ZAVRIK_ASSET_DIR) + "/data/TovraSdk/Tovra.TovraConfig.json");
    auto j = nlohmann::ordered_json::parse(in);
    j["gameLogUrl"] = url;
    std::filesystem::create_directories(dir.File("assets/data/TovraSdk"));
    std::ofstream(dir.File("assets/data/TovraSdk/Tovra.TovraConfig.json")) << j.dump(2);
    return dir.File("assets");
}

}  // namespace

// The start sends the session events and the run's start "play_game", one record per event.
TEST(GameLogAtStart, TheSessionEventsAndTheRunStartArriveAtTheEndpoint) {
    LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> events;
    server.http.Post("/game-logs", [&](const httplib::Request& req, httplib::Response& res) {
        auto j = nlohmann::json::parse(req.body);
        std::lock_guard lock(mutex);
        events.push_back(j.at("e").get<std::string>() + (j.contains("act") ? " " + j.at("act").dump() : ""));
        res.set_content("ok", "text/plain");
    });
    server.Start();
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.bot = true;
    o.frames = 60 * 15;  // the menu, the daily reward and the lucky spin come before the run
    o.dataDir = dir.File("data");
    o.assetDirs = {AssetsWithGameLog(dir, server.Url("/game-logs"))};
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    session.Run();
    HttpClient& http = session.world().Get<HttpClient>();
    for (int i = 0; i < 200 && http.InFlight() > 0; ++i) http.Poll(10);
    std::lock_guard lock(mutex);
    // Each record is its own request, so they may arrive in any order.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"first_open", "play_game", "today_open",
                                                R"(user_session {"number":1})"}));
}
