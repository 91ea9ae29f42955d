#pragma once
// An analytics sink that keeps every event, provided to a world (the current one by default) for the
// lifetime of the object.

#include <string>
#include <vector>

#include "engine/World.h"
#include "services/IAnalytics.h"

namespace zavrik {

class RecordingAnalytics final : public IAnalytics {
  public:
    struct Event {
        std::string name;
        EventParams parameters;
    };

    explicit RecordingAnalytics(World& world = World::Current()) : world_(world) {
        world_.Provide<IAnalytics>(this);
    }
    ~RecordingAnalytics() override { world_.Withdraw<IAnalytics>(this); }
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    void Log(std::string_view eventName, const EventParams& parameters) override {
        events.push_back({std::string(eventName), parameters});
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }

    std::vector<Event> events;

  private:
    World& world_;
};

}  // namespace zavrik
