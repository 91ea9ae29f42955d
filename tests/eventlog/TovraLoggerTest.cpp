// The analytics fan-out: the world's sink, its loggers in order, and a logger that fails.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/TovraLogger.h"
#include "screens/ScreenActions.h"
#include "test_support/RecordingLogger.h"

namespace zavrik::Tovra {
namespace {

// A logger authored as a component of the fan-out's object.
struct ComponentLogger : Behaviour, RecordingLogger {
    // The loggers share one journal because their separate event lists could not show the order
    // between them.
    explicit ComponentLogger(std::vector<std::string>& journal) : RecordingLogger("component", &journal) {}
};

// Throws from both calls, so the event path and the revenue path each have to survive a failing
// logger.
struct ThrowingLogger : ILogger {
    void Log(std::string_view, const EventParams&) override { throw std::runtime_error("service gone"); }
    void LogAdRevenue(std::string_view, double, std::string_view, const EventParams&) override {
        throw std::runtime_error("service gone");
    }
};

TEST(TovraLoggerTest, EveryEventReachesEveryLoggerInOrder) {
    World world;
    std::vector<std::string> journal;
    GameObject* object = world.CreateObject("TovraLogger");
    // Never passed to AddLogger: the fan-out has to find it on its own object, and it is called
    // ahead of the added ones.
    object->AddComponent<ComponentLogger>(journal);
    TovraLogger* fanOut = object->AddComponent<TovraLogger>();
    // Init must return the component already present instead of making a second one.
    EXPECT_EQ(&TovraLogger::Init(world), fanOut);
    EXPECT_EQ(&world.Get<IAnalytics>(), static_cast<IAnalytics*>(fanOut));

    RecordingLogger shared("shared", &journal);
    auto owned = std::make_unique<RecordingLogger>("owned", &journal);
    // Taken before the move; it stays good for as long as the fan-out keeps the logger.
    RecordingLogger& ownedRef = *owned;
    // Added ahead of the other two, so their journal entries prove that the loop goes on after an
    // exception.
    fanOut->AddLogger(std::make_unique<ThrowingLogger>());
    fanOut->AddLogger(&shared);
    fanOut->AddLogger(std::move(owned));

    log::Capture lines;
    const EventParams params{std::string("skin"), int32_t(1004), std::string("price"), 2.5};
    // Sent through the screens' helper, not fanOut, to cover the way from there to the world's
    // sink.
    screens::LogEvent("buy_skin", params);
    EXPECT_EQ(journal, (std::vector<std::string>{"component:buy_skin", "shared:buy_skin", "owned:buy_skin"}));
    ASSERT_EQ(ownedRef.events.size(), 1u);
    EXPECT_EQ(ownedRef.events[0].parameters, params);
    EXPECT_TRUE(lines.Contains(R"(TovraLogger: eventName=buy_skin, params=["skin",1004,"price",2.5])"));
    EXPECT_TRUE(lines.Contains("service gone"));

    journal.clear();
    fanOut->RemoveLogger(&shared);
    fanOut->LogAdRevenue("applovin_max_sdk", 0.25, "USD", {std::string("network"), std::string("sim")});
    EXPECT_EQ(journal, (std::vector<std::string>{"component:revenue applovin_max_sdk",
                                                 "owned:revenue applovin_max_sdk"}));
    ASSERT_EQ(ownedRef.revenues.size(), 1u);
    EXPECT_EQ(ownedRef.revenues[0].revenue, 0.25);
    EXPECT_EQ(ownedRef.revenues[0].currencyCode, "USD");

    // Text that is not UTF-8 still reaches the loggers and the log.
    journal.clear();
    fanOut->Log("odd", {std::string("bytes"), std::string("\xff\xfe")});
    // Two entries, component and owned, since shared was removed above.
    EXPECT_EQ(journal.size(), 2u);

    GameObject::Destroy(object);
    world.Step(0.1f);
    EXPECT_EQ(TovraLogger::Instance(), nullptr);
    // Get still returns a sink once the fan-out is gone, just a different one.
    EXPECT_NE(&world.Get<IAnalytics>(), static_cast<IAnalytics*>(fanOut));
}

}  // namespace
}  // namespace zavrik::Tovra
