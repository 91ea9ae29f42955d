#pragma once
// An analytics sink that keeps every event, installed for the lifetime of the object.

#include <string>
#include <vector>

#include "services/IAnalytics.h"

namespace zavrik {

class RecordingAnalytics final : public IAnalytics {
  public:
    struct Event {
        std::string name;
        EventParams parameters;
    };

    RecordingAnalytics() { SetAnalytics(this); }
    ~RecordingAnalytics() override { SetAnalytics(nullptr); }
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
};

}  // namespace zavrik
