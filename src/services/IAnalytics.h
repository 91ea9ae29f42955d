#pragma once
// Where analytics events go. Every event carries one flat list of alternating names and values
// (name, value, name, value, ...). The event-log client installs the real fan-out; until then, and in
// tests that install nothing, events are dropped. A world holds its sink: `world.Get<IAnalytics>()`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavrik {

class World;

// One entry of an event's parameter list: a name (always a string) or a value of any of these types.
using EventValue = std::variant<std::string, bool, int32_t, int64_t, float, double>;
using EventParams = std::vector<EventValue>;

class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    // Sends one event. Never throws.
    virtual void Log(std::string_view eventName, const EventParams& parameters) = 0;
    // A world's sink until a real one is provided: drops every event.
    static std::unique_ptr<IAnalytics> CreateDefault(World& world);
};

}  // namespace zavrik
