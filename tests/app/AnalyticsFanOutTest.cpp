// The booted game sends its analytics through the publisher's fan-out: a logger added to it sees the
// paid impression of the advertising demo's rewarded video and its revenue record, while the
// advertising reports' own analytics events go to the analytics service alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "publisher/EventLines.h"
#include "publisher/TovraLogger.h"
#include "test_support/RecordingLogger.h"
#include "test_support/TempDir.h"

using namespace zavrik;

TEST(AnalyticsFanOut, TheGamesEventsReachTheLoggersOfTheFanOut) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.frames = 120;
    o.dataDir = dir.path;
    o.adsDemo = true;
    std::string error;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    ASSERT_TRUE(session.Boot(error)) << error;
    Tovra::TovraLogger* fanOut = Tovra::TovraLogger::Instance();
    ASSERT_NE(fanOut, nullptr);
    EXPECT_EQ(&session.world().Get<IAnalytics>(), static_cast<IAnalytics*>(fanOut));
    RecordingLogger logger;
    fanOut->AddLogger(&logger);
    session.Run();
    fanOut->RemoveLogger(&logger);

    const auto names = logger.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "ad_impression"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "ad_show_rewarded"), names.end())
        << "the analytics service's own event does not pass through the fan-out";
    ASSERT_FALSE(logger.revenues.empty());
    EXPECT_EQ(logger.revenues[0].source, "applovin_max_sdk");
    EXPECT_EQ(logger.revenues[0].otherParameters.back(), EventValue(std::string("UI_AdsDemo")));

    std::vector<std::string> shown;
    std::ifstream in(dir.File(Tovra::kAnalyticsEventsFile));
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.at("event") == "ad_show_rewarded") shown.push_back(j.at("params").dump());
    }
    EXPECT_EQ(shown, std::vector<std::string>{R"({"success":1})"});
}
