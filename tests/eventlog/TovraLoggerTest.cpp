// The analytics fan-out: the world's sink, its loggers in order, and a logger that fails.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/TovraLogger.h"
#include "screens/ScreenActions.h"

namespace zavrik::Tovra {
namespace {

// Keeps what reaches it, tagged with its name, in a list shared by every logger of a test.
class RecordingLogger : public ILogger {
  public:
    RecordingLogger(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(calls) {}
    void Log(std::string_view eventName, const EventParams& parameters) override {
        calls_.push_back(name_ + ":" + std::string(eventName) + "/" + std::to_string(parameters.size()));
    }
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currency,
                      const EventParams&) override {
        calls_.push_back(name_ + ":revenue " + std::string(source) + " " + std::to_string(revenue) + " " +
                         std::string(currency));
    }

  private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// A logger authored as a component of the fan-out's object.
struct ComponentLogger : Behaviour, RecordingLogger {
    explicit ComponentLogger(std::vector<std::string>& calls) : RecordingLogger("component", calls) {}
};

struct ThrowingLogger : ILogger {
    void Log(std::string_view, const EventParams&) override { throw std::runtime_error("service gone"); }
    void LogAdRevenue(std::string_view, double, std::string_view, const EventParams&) override {
        throw std::runtime_error("service gone");
    }
};

TEST(TovraLoggerTest, EveryEventReachesEveryLoggerInOrder) {
    World world;
    std::vector<std::string> calls;
    GameObject* object = world.CreateObject("TovraLogger");
    object->AddComponent<ComponentLogger>(calls);
    TovraLogger* fanOut = object->AddComponent<TovraLogger>();
    EXPECT_EQ(&TovraLogger::Init(world), fanOut);
    EXPECT_EQ(&world.Get<IAnalytics>(), static_cast<IAnalytics*>(fanOut));

    RecordingLogger shared("shared", calls);
    fanOut->AddLogger(std::make_unique<ThrowingLogger>());
    fanOut->AddLogger(&shared);
    fanOut->AddLogger(std::make_unique<RecordingLogger>("owned", calls));

    log::Capture lines;
    screens::LogEvent("buy_skin", {std::string("skin"), int32_t(1004), std::string("price"), 2.5});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"component:buy_skin/4", "shared:buy_skin/4", "owned:buy_skin/4"}));
    EXPECT_TRUE(lines.Contains(R"(TovraLogger: eventName=buy_skin, params=["skin",1004,"price",2.5])"));
    EXPECT_TRUE(lines.Contains("service gone"));

    calls.clear();
    fanOut->RemoveLogger(&shared);
    fanOut->LogAdRevenue("applovin_max_sdk", 0.25, "USD", {});
    EXPECT_EQ(calls, (std::vector<std::string>{"component:revenue applovin_max_sdk 0.250000 USD",
                                               "owned:revenue applovin_max_sdk 0.250000 USD"}));

    // Text that is not UTF-8 still reaches the loggers and the log.
    calls.clear();
    fanOut->Log("odd", {std::string("bytes"), std::string("\xff\xfe")});
    EXPECT_EQ(calls.size(), 2u);

    GameObject::Destroy(object);
    world.Step(0.1f);
    EXPECT_EQ(TovraLogger::Instance(), nullptr);
    EXPECT_NE(&world.Get<IAnalytics>(), static_cast<IAnalytics*>(fanOut));
}

}  // namespace
}  // namespace zavrik::Tovra
