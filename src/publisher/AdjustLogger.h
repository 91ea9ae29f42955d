#pragma once
// The attribution service's destination of the event fan-out: the events that have a token in the
// authored map `eventToTokens` (the asset "data/TovraSdk/AdjustLogger") are tracked by that token,
// with their parameters as callback parameters; other events are not sent. Revenue records are
// tracked as advertising revenue.

#include <map>
#include <string>
#include <string_view>

#include "publisher/ILogger.h"

namespace zavrik {
class Resources;
}

namespace zavrik::Tovra {

class AdjustLogger final : public ILogger {
  public:
    static constexpr const char* kResourcePath = "data/TovraSdk/AdjustLogger";

    std::map<std::string, std::string, std::less<>> eventToTokens;

    void Log(std::string_view eventName, const EventParams& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const EventParams& otherParameters) override;

    // Reads the map from JSON text ({"eventToTokens": {"event": "token", ...}}); false with `error`
    // when it is not such an object (the map is then left as it was).
    bool ReadTokens(std::string_view text, std::string& error);
    // The logger with the shipped map; a missing or broken asset is logged and gives an empty map.
    static AdjustLogger FromAsset(const Resources& resources);
};

}  // namespace zavrik::Tovra
