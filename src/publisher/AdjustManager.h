#pragma once
// The attribution service's start and what it is sent. On the desktop the attribution service is
// the JSON-lines log "attribution_events.jsonl" in the data folder: its start, each event by token
// and each advertising revenue record. Nothing is written before a start with the configuration's
// `adjustAppToken` (which never goes to the log).

#include <string>
#include <string_view>
#include <vector>

#include "services/IAnalytics.h"

namespace zavrik::Tovra {

class AdjustManager {
  public:
    static constexpr const char* kMissingToken = "You must config Adjust in TovraConfig file!";

    // Starts the attribution service with TovraConfig `adjustAppToken` in the production
    // environment. Throws std::runtime_error(kMissingToken) when the token is empty; without a
    // configuration record it does nothing.
    static void Init();
    static bool IsStarted();

    // Callback parameters: both name and value as text.
    using Callbacks = std::vector<std::pair<std::string, std::string>>;
    static void TrackEvent(std::string_view token, const Callbacks& callbacks);
    static void TrackAdRevenue(std::string_view source, double revenue, std::string_view currency,
                               const Callbacks& callbacks);
};

}  // namespace zavrik::Tovra
