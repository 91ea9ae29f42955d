#pragma once
// The maker's game log: one JSON record per framework analytics event, sent with an HTTP POST to
// `urlLog`. Fire and forget: a successful reply is logged with its status, a failure is dropped,
// nothing is queued or retried. An empty `urlLog` sends nothing.
//
//   {"v":"1.0","g":"zavrik","fl":"android-store","m":"X1 (Acme)","e":"user_session","act":{"number":3}}

#include <string>
#include <string_view>

#include "services/IAnalytics.h"

namespace zavrik {

class World;

// The fields every record carries before the event.
struct GameLogHeader {
    std::string version;        // "v"
    std::string gameName;       // "g"
    std::string platformLogin;  // "fl"
    std::string deviceModel;    // "m", left out when unknown
    std::string deviceId;       // "d", left out when unknown
};

class NimbAnalytics {
  public:
    explicit NimbAnalytics(std::string url = {}) : urlLog(std::move(url)) {}

    std::string urlLog;

    // The record's JSON text, keys in the order "v", "g", "fl", "m", "d", "e", "act". "act" holds the
    // name/value pairs of `parameters` (strings as strings, numbers as numbers) and is left out when
    // the list is empty or of odd length; a repeated name ends the pairs there.
    static std::string BuildRecord(const GameLogHeader& header, std::string_view eventName,
                                   const EventParams& parameters);
    // Posts the record through the world's HTTP client; returns at once.
    void Log(World& world, const GameLogHeader& header, std::string_view eventName,
             const EventParams& parameters) const;
};

}  // namespace zavrik
