// The remote configuration: its values read into a new record, from a file and from an address
// served on 127.0.0.1, and kept for the runs that cannot fetch.
#include <gtest/gtest.h>

#include <atomic>

#include "StartupFixture.h"
#include "publisher/FirebaseManager.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraConfig.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;
using namespace zavrik::Tovra;
using zavrik::test::LogLines;
using zavrik::test::StartupFixture;

namespace {

constexpr const char* kDocument =
    R"({"upAppVersion": "12", "logEnable": "false", "blockAdsStr": " LGameOver_BtRevive , UI_LKill_BtClose ",
        "adsConfigStr": "{\"listTimeStartToShowInterstitial\":[120]}", "unknownKey": "x"})";

}  // namespace

TEST_F(StartupFixture, RemoteValuesAreConvertedDecodedAndMadeTheRecord) {
    int told = 0;
    FirebaseManager::eventRemoteConfigLoaded() = [&told] { ++told; };
    RemoteConfig::CONFIG().SetTestMode();
    ASSERT_TRUE(FirebaseManager::LoadRemoteConfig(kDocument));
    const RemoteConfig& rc = RemoteConfig::CONFIG();
    EXPECT_EQ(rc.upAppVersion, 12);
    EXPECT_FALSE(rc.logEnable);
    EXPECT_EQ(rc.setBlockAds, (std::set<std::string>{"LGameOver_BtRevive", "UI_LKill_BtClose"}));
    ASSERT_TRUE(rc.adsConfig);
    EXPECT_EQ(rc.adsConfig->listTimeStartToShowInterstitial, std::vector<float>{120});
    EXPECT_EQ(rc.adsConfig->listTimeBetweenShowInterstitial, AdsConfig{}.listTimeBetweenShowInterstitial)
        << "the other pacing values keep their defaults";
    EXPECT_TRUE(rc.isTestMode) << "test mode never goes back";
    EXPECT_EQ(told, 1);

    // Fields without a key take the defaults of a new record; bare numbers and flags are read as text.
    ASSERT_TRUE(FirebaseManager::LoadRemoteConfig(R"({"upAppVersion": 7, "logEnable": true})"));
    EXPECT_EQ(rc.upAppVersion, 7);
    EXPECT_TRUE(rc.logEnable);
    EXPECT_EQ(rc.blockAdsStr, "test1,test2");
    EXPECT_EQ(rc.setBlockAds, (std::set<std::string>{"test1", "test2"}));
    EXPECT_EQ(told, 2);
}

// A document that cannot be used leaves the previous record in force.
TEST_F(StartupFixture, AValueThatDoesNotConvertKeepsThePreviousRecord) {
    ASSERT_TRUE(FirebaseManager::LoadRemoteConfig(R"({"upAppVersion": "5", "blockAdsStr": "a"})"));
    for (const char* bad : {R"({"upAppVersion": "five"})", R"({"upAppVersion": "5.5"})",
                            R"({"upAppVersion": "99999999999"})", R"({"logEnable": "maybe"})",
                            R"({"blockAdsStr": ["a"]})", R"({"upAppVersion": null})", "[]", "not json"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(FirebaseManager::LoadRemoteConfig(bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 5);
        EXPECT_EQ(RemoteConfig::CONFIG().setBlockAds, std::set<std::string>{"a"});
    }
    // Pacing text that is not JSON is logged and the pacing defaults are used; the rest loads.
    ASSERT_TRUE(FirebaseManager::LoadRemoteConfig(R"({"adsConfigStr": "{oops", "upAppVersion": "6"})"));
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 6);
    ASSERT_TRUE(RemoteConfig::CONFIG().adsConfig);
    EXPECT_EQ(RemoteConfig::CONFIG().adsConfig->listTimeStartToShowInterstitial,
              AdsConfig{}.listTimeStartToShowInterstitial);
}

// The document served over http is fetched once and loaded; a later run whose fetch fails keeps the
// values of the last fetch; without a source nothing is fetched and the built-in values stay.
TEST_F(StartupFixture, TheDocumentIsFetchedOverHttpAndKeptForARunThatCannotFetch) {
    LocalHttpServer server;
    std::atomic<int> fetches{0};
    server.http.Get("/remote-config", [&](const httplib::Request&, httplib::Response& res) {
        ++fetches;
        res.set_content(kDocument, "application/json");
    });
    server.Start();
    TovraConfig& config = world.Emplace<TovraConfig>();
    config.remoteConfigSource = server.Url("/remote-config");
    FirebaseManager::Init();
    EXPECT_TRUE(FirebaseManager::firebaseInitialized());
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, -1) << "the defaults hold until the reply";
    Deliver();
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 12);

    // The next run: the service is down.
    RemoteConfig::CONFIG() = RemoteConfig{};
    config.remoteConfigSource = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x";
    FirebaseManager::Init();
    Deliver();
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 12);
    EXPECT_EQ(RemoteConfig::CONFIG().setBlockAds.count("UI_LKill_BtClose"), 1u);

    // No source: the service is off.
    RemoteConfig::CONFIG() = RemoteConfig{};
    config.remoteConfigSource = "";
    const uint64_t sent = http.RequestsSent();
    FirebaseManager::Init();
    Deliver();
    EXPECT_EQ(http.RequestsSent(), sent);
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, -1);
}

// A file source, relative to the data folder; a broken file falls back like a failed fetch.
TEST_F(StartupFixture, TheDocumentMayBeAFile) {
    std::ofstream(dir.File("remote.json")) << kDocument;
    world.Emplace<TovraConfig>().remoteConfigSource = "remote.json";
    FirebaseManager::Init();
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 12);
    EXPECT_EQ(http.RequestsSent(), 0u);

    std::ofstream(dir.File("remote.json")) << R"({"upAppVersion": "x"})";
    RemoteConfig::CONFIG() = RemoteConfig{};
    LogLines log;
    FirebaseManager::Init();
    EXPECT_TRUE(log.Has("the values of the last fetch stay active"));
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 12);
}
