#pragma once
// One analytics destination of the publisher's fan-out (`TovraLogger`): the analytics service, the
// attribution service, the rank server. Parameters are one flat list of alternating names and
// values, as everywhere in the analytics path.

#include <string_view>

#include "services/IAnalytics.h"

namespace zavrik::Tovra {

class ILogger {
  public:
    virtual ~ILogger() = default;
    virtual void Log(std::string_view eventName, const EventParams& parameters) = 0;
    virtual void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                              const EventParams& otherParameters) = 0;
};

}  // namespace zavrik::Tovra
