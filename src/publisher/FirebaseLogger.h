#pragma once
// The analytics service's destination of the event fan-out. On the desktop the analytics service is
// the JSON-lines log "analytics_events.jsonl" in the data folder:
//
//   {"time":"2026-12-24T17:00:00.000Z","event":"end_game","params":{"level":12,"ratio":0.5,"mode":"x"}}
//
// Integers stay integers, floating-point numbers stay numbers, anything else is sent as text. A
// parameter list that is empty or of odd length sends the event without parameters.

#include <string_view>

#include "publisher/ILogger.h"

namespace zavrik::Tovra {

class FirebaseLogger final : public ILogger {
  public:
    void Log(std::string_view eventName, const EventParams& parameters) override;
    // The analytics service takes no revenue records from the fan-out.
    void LogAdRevenue(std::string_view, double, std::string_view, const EventParams&) override {}

    // Sends one event to the analytics service.
    static void SendEvent(std::string_view eventName, const EventParams& parameters);
};

}  // namespace zavrik::Tovra
