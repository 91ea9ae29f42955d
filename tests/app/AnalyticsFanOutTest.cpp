// The booted game sends its analytics through the publisher's fan-out: a logger added to it sees the
// events of the advertising demo's rewarded video.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppPlatform.h"
#include "app/GameSession.h"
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
    const auto names = logger.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "ad_show_rewarded"), names.end());
    fanOut->RemoveLogger(&logger);
}
