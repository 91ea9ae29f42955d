// The game configuration: sessions counted by UTC day, the quality choice, the time played, and the
// game log, checked at a real endpoint on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "services/DeviceInfo.h"
#include "services/NimbAnalytics.h"
#include "services/NimbGameConfig.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;

namespace {

// A game-log endpoint that keeps every record it is sent.
struct GameLogServer {
    LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::vector<std::string> contentTypes;

    GameLogServer() {
        server.http.Post("/game-logs", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            bodies.push_back(req.body);
            contentTypes.push_back(req.get_header_value("Content-Type"));
            res.set_content("{}", "application/json");
        });
        server.Start();
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex);
        return bodies;
    }
    // The event names of the records so far.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const std::string& b : Bodies())
            out.push_back(nlohmann::json::parse(b).at("e").get<std::string>());
        return out;
    }
};

struct GameConfigTest : ::testing::Test {
    ManualClock clock{DateTime::FromParts(2026, 3, 10, 23, 0)};  // UTC, the clock's offset is 0
    GameLogServer log;
    World world;
    HttpClient& http = world.Emplace<HttpClient>();
    NimbGameConfig& config = world.Get<NimbGameConfig>();

    GameConfigTest() {
        world.Provide<IWallClock>(&clock);
        DeviceInfo& device = world.Get<DeviceInfo>();
        device.systemMemoryMegabytes = 4096;
        device.deviceModel = "Pixel 9 (Google)";
        device.deviceUniqueIdentifier = "n/a";
        config.gameName = "zavrik";
        config.nimbAnalystics = std::make_unique<NimbAnalytics>(log.server.Url("/game-logs"));
    }
    ~GameConfigTest() override { world.Withdraw<IWallClock>(&clock); }

    // Lets the client deliver everything it was asked to send.
    void Deliver() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < end) http.Poll(10);
    }
    PreferenceStore& prefs() { return world.Get<PreferenceStore>(); }
};

}  // namespace

// The record's keys arrive in their order, the parameters as JSON values of their own types.
TEST_F(GameConfigTest, ARecordArrivesAtTheEndpointWithItsKeysInOrder) {
    config.androidBuildType = AndroidBuildType::WEBSITE;
    NimbGameConfig::Log("level_up",
                        {std::string("number"), int32_t(3), std::string("name"), std::string("a b&c=é"),
                         std::string("ratio"), 0.5, std::string("ok"), true});
    Deliver();
    ASSERT_EQ(log.Bodies().size(), 1u);
    EXPECT_EQ(log.Bodies()[0],
              R"j({"v":"1.0","g":"zavrik","fl":"android-website","m":"Pixel 9 (Google)","e":"level_up",)j"
              R"j("act":{"number":3,"name":"a b&c=\u00e9","ratio":0.5,"ok":true}})j");
    EXPECT_EQ(log.contentTypes[0], "application/json");
    EXPECT_EQ(http.RequestsSent(), 1u);
}

// "m" and "d" are left out when unknown; "act" only for a complete, non-empty list of pairs.
TEST(GameLogRecord, OptionalKeysAndTheParameterList) {
    struct Case {
        const char* name;
        std::string model, id;
        EventParams params;
        std::string expected;
    };
    const std::string head = R"({"v":"1.2","g":"g","fl":"android-store",)";
    const Case cases[] = {
        {"no model, no id", "n/a", "n/a", {}, head + R"("e":"x"})"},
        {"the placeholder model", "System Product Name (System manufacturer)", "", {}, head + R"("e":"x"})"},
        {"model and id", "M1", "abc", {}, head + R"("m":"M1","d":"abc","e":"x"})"},
        {"odd length", "n/a", "n/a", {std::string("a"), int32_t(1), std::string("b")}, head + R"("e":"x"})"},
        {"a repeated name keeps the pairs before it",
         "n/a",
         "n/a",
         {std::string("a"), int32_t(1), std::string("b"), 2.25f, std::string("a"), int32_t(3),
          std::string("c"), int32_t(4)},
         head + R"("e":"x","act":{"a":1,"b":2.25}})"},
        {"a name that is a number becomes text",
         "n/a",
         "n/a",
         {int32_t(7), int64_t(1) << 40},
         head + R"("e":"x","act":{"7":1099511627776}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NimbAnalytics::BuildRecord({"1.2", "g", "android-store", c.model, c.id}, "x", c.params),
                  c.expected);
    }
}

// The framework's own events: the advertising report and the revenue record.
TEST_F(GameConfigTest, AdvertisingAndRevenueRecordsCarryTheirFields) {
    NimbGameConfig::LogAds(GameLoggerAdsType::BANNER_COLLAP, GameLoggerAdsState::FAIL, "UI_Menu",
                           {std::string("level"), int32_t(4)});
    NimbGameConfig::LogAdRevenue({"VN", "Simulated", "USD", "unit-1", 0.0125, "max", "REWARDED"});
    NimbGameConfig::LogAdsBanner();
    Deliver();
    ASSERT_EQ(log.Bodies().size(), 3u);
    std::vector<std::string> acts;
    for (const std::string& b : log.Bodies()) {
        auto j = nlohmann::ordered_json::parse(b);
        acts.push_back(j.at("e").get<std::string>() + " " + (j.contains("act") ? j.at("act").dump() : "-"));
    }
    std::sort(acts.begin(), acts.end());  // the three posts may arrive in any order
    EXPECT_EQ(acts, (std::vector<std::string>{
                        "ad_revenue "
                        R"({"ad_ad_id":"unit-1","ad_ad_network":"Simulated","ad_ad_type":"REWARDED",)"
                        R"("ad_mediation":"max","ad_country":"VN","currency":"USD","revenue":0.0125})",
                        "ad_show_banner -",
                        "log_ads "
                        R"({"level":4,"type":"BANNER_COLLAP","state":"FAIL","placement":"UI_Menu"})",
                    }));
}

// Developer builds and a configuration without a game-log sender send nothing at all.
TEST_F(GameConfigTest, DeveloperBuildsAndAMissingSenderSendNothing) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "developer" : "no sender");
        if (round == 0) config.isDeveloper = true;
        if (round == 1) {
            config.isDeveloper = false;
            config.nimbAnalystics.reset();
        }
        EXPECT_FALSE(NimbGameConfig::IsNimbAnalysticActive());
        config.Init(world);
        NimbGameConfig::Log("play_game");
        NimbGameConfig::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "p");
        NimbGameConfig::LogAdsBanner();
        NimbGameConfig::LogAdRevenue({});
        config.OnReturnFromBackground(world);
    }
    Deliver();
    EXPECT_EQ(http.RequestsSent(), 0u);
    EXPECT_TRUE(log.Bodies().empty());
}

// The start counts a session and sends the session events; a return from the background counts
// one only on a new UTC day; a later start counts one again.
TEST_F(GameConfigTest, SessionsAreCountedPerStartAndPerNewUtcDay) {
    struct Step {
        const char* what;
        double advanceSeconds;
        bool restart;  // a new process start, else a return from the background
        std::vector<std::string> events;
        int32_t sessions;
    };
    const Step steps[] = {
        {"first start", 0, true, {"first_open", "today_open", "user_session"}, 1},
        {"back the same UTC day", 30 * 60, false, {}, 1},
        {"back after midnight UTC", 40 * 60, false, {"today_open", "user_session"}, 2},
        {"a later start the same day", 3600, true, {"user_session"}, 3},
        {"back a year later on the same date", 365 * 86400.0, false, {"today_open", "user_session"}, 4},
    };
    size_t seen = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        clock.Advance(s.advanceSeconds);
        if (s.restart) {
            NimbGameConfig fresh;
            fresh.gameName = config.gameName;
            fresh.SetVersionGame(config.VersionGame());
            fresh.nimbAnalystics = std::move(config.nimbAnalystics);
            config = std::move(fresh);
            config.Init(world);
        } else {
            world.SendApplicationPause(true);
            world.SendApplicationPause(false);
        }
        Deliver();
        std::vector<std::string> events = log.Events();
        ASSERT_GE(events.size(), seen);
        // Each record is its own request: they may arrive in any order.
        std::vector<std::string> step(events.begin() + long(seen), events.end()), expected = s.events;
        std::sort(step.begin(), step.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(step, expected);
        seen = events.size();
        EXPECT_EQ(config._userSessionID, s.sessions);
        EXPECT_EQ(prefs().GetInt(NimbGameConfig::kUserSession, 0), s.sessions);
    }
    EXPECT_EQ(prefs().GetString(NimbGameConfig::kTimeLastOpen), clock.UtcNow().Format("yyyyMMddHHmmss"));
    bool fourth = false;
    for (const std::string& b : log.Bodies())
        fourth |= b.find(R"("e":"user_session","act":{"number":4})") != std::string::npos;
    EXPECT_TRUE(fourth);
}

// A stored day stamp that cannot be read leaves the day as it is: no new-day session.
TEST_F(GameConfigTest, AnUnreadableLastOpenIsIgnored) {
    prefs().SetString(NimbGameConfig::kTimeInstall, "1700000000");
    prefs().SetString(NimbGameConfig::kTimeLastOpen, "10/03/2026");
    config.LoadUserData(world, false);
    EXPECT_FALSE(config._isFistOpen);
    EXPECT_FALSE(config._isFistToday);
    EXPECT_EQ(prefs().GetInt(NimbGameConfig::kUserSession, 0), 0);
    EXPECT_EQ(prefs().GetString(NimbGameConfig::kTimeLastOpen), "10/03/2026") << "nothing saved is lost";
}

TEST_F(GameConfigTest, QualityFollowsTheSystemMemoryUntilALevelIsStored) {
    struct Case {
        int64_t megabytes;
        int32_t level;
        bool shadows;
    };
    for (Case c : {Case{600, 0, false}, Case{601, 1, false}, Case{1401, 2, false}, Case{3400, 2, false},
                   Case{3401, 3, true}, Case{6000, 3, true}, Case{6001, 4, true}}) {
        SCOPED_TRACE(c.megabytes);
        prefs().DeleteAll();
        world.Get<DeviceInfo>().systemMemoryMegabytes = c.megabytes;
        config.Init(world);
        EXPECT_EQ(config.quanlityLevel, c.level);
        EXPECT_EQ(config.shadowOn, c.shadows);
        EXPECT_EQ(prefs().GetInt(NimbGameConfig::kQualityLevel, -1), c.level);
        EXPECT_EQ(prefs().GetInt(NimbGameConfig::kShadowOn, -1), c.shadows ? 1 : 0);
    }
    // A stored choice is kept whatever the memory.
    config.SetShadowOn(true);
    config.SettingQuantity(world, 1);
    world.Get<DeviceInfo>().systemMemoryMegabytes = 8000;
    config.Init(world);
    EXPECT_EQ(config.quanlityLevel, 1);
    EXPECT_TRUE(config.shadowOn);
}

// The time played counts from the first open; a clock set back before it restarts the count.
TEST_F(GameConfigTest, TimePlayedRestartsWhenTheClockWasSetBackBeforeTheInstall) {
    config.Init(world);
    const int64_t installed = config._timeInstall;
    clock.Advance(90);
    EXPECT_EQ(NimbGameConfig::GetTimePlay(), 90.0);
    clock.Advance(-3600);
    EXPECT_EQ(NimbGameConfig::GetTimePlay(), 0.0);
    EXPECT_EQ(config._timeInstall, installed - 3510);
    EXPECT_EQ(prefs().GetString(NimbGameConfig::kTimeInstall), std::to_string(installed - 3510));
    clock.Advance(10);
    EXPECT_EQ(NimbGameConfig::GetTimePlay(), 10.0);
}
