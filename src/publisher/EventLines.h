#pragma once
// The desktop stand-ins of the analytics and attribution services keep what they are sent as JSON
// lines in the data folder, one object per line, each stamped with the UTC time of the world's
// clock ("time").

#include <string_view>

#include <nlohmann/json.hpp>

namespace zavrik::Tovra {

// The analytics service's log and the attribution service's log.
inline constexpr const char* kAnalyticsEventsFile = "analytics_events.jsonl";
inline constexpr const char* kAttributionEventsFile = "attribution_events.jsonl";

// Appends `record` (an object; "time" is added first) as one line to `fileName` in the data folder.
// A failed write is logged; false then.
bool AppendEventLine(std::string_view fileName, const nlohmann::ordered_json& record);

}  // namespace zavrik::Tovra
