// The analytics and attribution destinations of the event fan-out, as the JSON lines of their
// desktop services in the data folder.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "publisher/AdjustLogger.h"
#include "publisher/AdjustManager.h"
#include "publisher/EventLines.h"
#include "publisher/FirebaseLogger.h"
#include "publisher/FirebaseManager.h"
#include "publisher/TovraConfig.h"

using namespace zavrik;
using namespace zavrik::Tovra;
using zavrik::test::StartupFixture;

// These tests send events through the analytics and attribution loggers and their managers, then
// read back the JSON lines written to the fixture's data folder. Parameters travel as one flat
// list of alternating names and values, which becomes an object in the line. Both managers drop
// what is logged before their Init, and attribution also needs a token for the event. The
// fixture's clock makes the time stamps predictable.
TEST_F(StartupFixture, TheAnalyticsServiceGetsTypedParametersAndNoneForAnOddList) {
    FirebaseLogger logger;
    ILogger& destination = logger;
    destination.Log("end_game", {std::string("level"), int32_t(12), std::string("total"), int64_t(1) << 33,
                                 std::string("ratio"), 0.25f, std::string("won"), true, std::string("mode"),
                                 std::string("a\"b")});
    // The name "x" has no value, so the whole list is dropped, including the complete pair before
    // it; the event itself is still written.
    destination.Log("odd", {std::string("level"), int32_t(1), std::string("x")});
    destination.Log("none", {});
    destination.LogAdRevenue("max", 0.5, "USD", {});
    auto lines = Lines(kAnalyticsEventsFile);
    // Four calls give three lines, because ad revenue writes nothing to this file.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].at("time"), "2026-12-24T17:00:00.000Z");
    EXPECT_EQ(lines[0].at("event"), "end_game");
    // 1 << 33 is 8589934592, too large for 32 bits, so it shows that the wide type survives.
    // Numbers stay numbers, but a flag becomes the text "True".
    EXPECT_EQ(lines[0].at("params").dump(),
              R"({"level":12,"total":8589934592,"ratio":0.25,"won":"True","mode":"a\"b"})");
    EXPECT_FALSE(lines[1].contains("params"));
    EXPECT_FALSE(lines[2].contains("params"));
}

// Only events with a token reach the attribution service, and only once it has started with the
// configuration's token (which never reaches its log).
TEST_F(StartupFixture, TheAttributionServiceTracksEventsByTokenOnceStarted) {
    AdjustLogger logger;
    std::string error;
    ASSERT_TRUE(logger.ReadTokens(R"({"eventToTokens": {"end_game": "tok1"}})", error)) << error;
    logger.Log("end_game", {});
    EXPECT_TRUE(Lines(kAttributionEventsFile).empty()) << "nothing before the start";

    TovraConfig& config = world.Emplace<TovraConfig>();
    // The configuration exists but has no token yet. This line proves that Init throws; the block
    // below checks only the message and would pass silently if nothing were thrown.
    EXPECT_THROW(AdjustManager::Init(), std::runtime_error);
    try {
        AdjustManager::Init();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "You must config Adjust in TovraConfig file!");
    }
    config.adjustAppToken = "secret-app-token";
    AdjustManager::Init();
    logger.Log("end_game", {std::string("level"), int32_t(3), std::string("ratio"), 2.5});
    logger.Log("end_game", {std::string("odd")});
    logger.Log("play_game", {});
    logger.LogAdRevenue("applovin_max_sdk", 0.0125, "USD", {std::string("placement"), std::string("UI_x")});
    auto lines = Lines(kAttributionEventsFile);
    // The lines are the start, two "end_game" events and the ad revenue. "play_game" has no token,
    // and the event logged before the start was dropped, not kept for later.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].at("type"), "start");
    EXPECT_EQ(lines[0].at("environment"), "production");
    // Unlike in the analytics file, numbers are written as text here: 3 becomes "3" and 2.5
    // becomes "2.5".
    EXPECT_EQ(lines[1].dump(), R"({"time":"2026-12-24T17:00:00.000Z","type":"event","token":"tok1",)"
                               R"("callbackParameters":{"level":"3","ratio":"2.5"}})");
    EXPECT_FALSE(lines[2].contains("callbackParameters"));
    EXPECT_EQ(lines[3].at("type"), "ad_revenue");
    EXPECT_EQ(lines[3].at("revenue"), 0.0125);
    EXPECT_EQ(lines[3].at("callbackParameters").dump(), R"({"placement":"UI_x"})");
    // The raw text is searched, so the token would be found under any key.
    std::ifstream in(dir.File(kAttributionEventsFile));
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("secret-app-token"), std::string::npos);
}

TEST(AdjustLogger, TheShippedTokenMapReadsAndABrokenOneIsRefused) {
    AdjustLogger shipped = AdjustLogger::FromAsset(Resources({ZAVRIK_ASSET_DIR}));
    EXPECT_FALSE(shipped.eventToTokens.empty());
    EXPECT_EQ(shipped.eventToTokens.count("end_game"), 1u);
    for (const char* bad : {"", "{}", R"({"eventToTokens": []})", R"({"eventToTokens": {"a": 1}})",
                            R"({"eventToTokens": {"a": ""}})"}) {
        SCOPED_TRACE(bad);
        // Each case starts from a full copy of the map, so a failed read that cleared or partly
        // replaced it would show.
        AdjustLogger l = shipped;
        std::string error;
        EXPECT_FALSE(l.ReadTokens(bad, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(l.eventToTokens, shipped.eventToTokens);
    }
}

TEST_F(StartupFixture, TheAnalyticsServiceStartsWithTheLoginEvent) {
    FirebaseManager::Log("before_start");
    world.Emplace<TovraConfig>();
    FirebaseManager::Init();
    FirebaseManager::Log("ad_show_rewarded");
    auto lines = Lines(kAnalyticsEventsFile);
    // Init writes the login line itself, and "before_start" left no trace.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("event"), "login");
    // The event was logged without parameters, so the manager supplies this one.
    EXPECT_EQ(lines[1].at("params").dump(), R"({"success":1})");
}
