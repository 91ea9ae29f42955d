/*
 * Records the attribution service's start, events and revenue as JSON objects appended to one
 * event file. Init must succeed first: it sets a flag that the two tracking calls test, and until
 * then they return without writing. The flag is reached through the current World, not kept in a
 * static variable.
 */
#include "publisher/AdjustManager.h"

#include <memory>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/EventLines.h"
#include "publisher/TovraConfig.h"

namespace zavrik::Tovra {
namespace {

struct AttributionState {
    bool started = false;
    static std::unique_ptr<AttributionState> CreateDefault(World&) {
        return std::make_unique<AttributionState>();
    }
};

AttributionState& State() {
    return World::Current().Get<AttributionState>();
}

nlohmann::ordered_json CallbackJson(const AdjustManager::Callbacks& callbacks) {
    // ordered_json keeps members in insertion order. When a name occurs twice, the later value
    // replaces the earlier one in the first one's place.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : callbacks) j[k] = v;
    return j;
}

}  // namespace

void AdjustManager::Init() {
    log::Info("AdjustManager Init");
    const TovraConfig* config = World::Current().Find<TovraConfig>();
    if (!config) return;
    // This check comes before the append and the flag, so an empty token leaves neither a start
    // line nor a started state.
    if (config->adjustAppToken.empty()) throw std::runtime_error(kMissingToken);
    nlohmann::ordered_json start;
    start["type"] = "start";
    start["environment"] = "production";
    AppendEventLine(kAttributionEventsFile, start);
    // Set after the start line is appended, so that line precedes the events this start allows.
    State().started = true;
}

bool AdjustManager::IsStarted() {
    return State().started;
}

void AdjustManager::TrackEvent(std::string_view token, const Callbacks& callbacks) {
    if (!State().started) return;
    nlohmann::ordered_json e;
    e["type"] = "event";
    e["token"] = std::string(token);
    // The key is left out when there are no pairs, rather than written as an empty object.
    if (!callbacks.empty()) e["callbackParameters"] = CallbackJson(callbacks);
    AppendEventLine(kAttributionEventsFile, e);
}

void AdjustManager::TrackAdRevenue(std::string_view source, double revenue, std::string_view currency,
                                   const Callbacks& callbacks) {
    if (!State().started) return;
    nlohmann::ordered_json e;
    e["type"] = "ad_revenue";
    e["source"] = std::string(source);
    e["revenue"] = revenue;
    e["currency"] = std::string(currency);
    if (!callbacks.empty()) e["callbackParameters"] = CallbackJson(callbacks);
    AppendEventLine(kAttributionEventsFile, e);
}

}  // namespace zavrik::Tovra
