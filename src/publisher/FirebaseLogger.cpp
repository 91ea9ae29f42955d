/*
 * Builds a JSON record from an event name and a flat list of names and values, and hands it to
 * AppendEventLine for the analytics log.
 */
#include "publisher/FirebaseLogger.h"

#include <type_traits>
#include <variant>

#include "publisher/EventLines.h"
#include "services/EventValueText.h"

namespace zavrik::Tovra {

void FirebaseLogger::Log(std::string_view eventName, const EventParams& parameters) {
    SendEvent(eventName, parameters);
}

void FirebaseLogger::SendEvent(std::string_view eventName, const EventParams& parameters) {
    nlohmann::ordered_json record;
    record["event"] = std::string(eventName);
    // Names sit at even indexes and values at odd ones, so {"level", 12, "ratio", 0.5} gives two
    // pairs. A list of three entries cannot be paired, and the event then goes out with its name
    // alone.
    if (!parameters.empty() && parameters.size() % 2 == 0) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (size_t i = 0; i + 1 < parameters.size(); i += 2) {
            const std::string name = EventValueText(parameters[i]);
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    // Both integer widths are stored as int64 and floating-point values as double,
                    // so they are written without quotes.
                    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
                        params[name] = int64_t(x);
                    else if constexpr (std::is_floating_point_v<T>)
                        params[name] = double(x);
                    else
                        params[name] = EventValueText(x);
                },
                parameters[i + 1]);
        }
        record["params"] = std::move(params);
    }
    // The result is dropped: a failed write does not reach the caller.
    AppendEventLine(kAnalyticsEventsFile, record);
}

}  // namespace zavrik::Tovra
