/*
 * Passes game events and advertising revenue on to AdjustManager. Log translates an event name
 * into a token through the map that ReadTokens fills, and drops names without one; revenue needs
 * no token and goes straight through. In both cases the flat parameter list is first folded into
 * name and value pairs.
 */
#include "publisher/AdjustLogger.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "publisher/AdjustManager.h"
#include "services/EventValueText.h"

namespace zavrik::Tovra {
namespace {

// The pairs of a list of at least two entries and even length; none otherwise.
AdjustManager::Callbacks Pairs(const EventParams& p) {
    // ["level", 3, "mode", 1] gives two pairs. A list of odd length gives none, yet the event or
    // revenue record itself is still passed on.
    AdjustManager::Callbacks out;
    if (p.size() < 2 || p.size() % 2 != 0) return out;
    for (size_t i = 0; i + 1 < p.size(); i += 2)
        out.emplace_back(EventValueText(p[i]), EventValueText(p[i + 1]));
    return out;
}

}  // namespace

void AdjustLogger::Log(std::string_view eventName, const EventParams& parameters) {
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    auto it = eventToTokens.find(eventName);
    if (it == eventToTokens.end()) return;
    AdjustManager::TrackEvent(it->second, Pairs(parameters));
}

void AdjustLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                                const EventParams& otherParameters) {
    AdjustManager::TrackAdRevenue(source, revenue, currencyCode, Pairs(otherParameters));
}

bool AdjustLogger::ReadTokens(std::string_view text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto m = j.find("eventToTokens");
    if (m == j.end() || !m->is_object()) {
        error = "no \"eventToTokens\" object";
        return false;
    }
    // Tokens are collected aside and moved in at the end, so one missing or empty token rejects
    // the whole text without touching the current map. An empty "eventToTokens" object is
    // accepted.
    std::map<std::string, std::string, std::less<>> tokens;
    for (auto& [event, token] : m->items()) {
        if (!token.is_string() || token.get<std::string>().empty()) {
            error = "the token of \"" + event + "\" is not a text";
            return false;
        }
        tokens[event] = token.get<std::string>();
    }
    eventToTokens = std::move(tokens);
    return true;
}

AdjustLogger AdjustLogger::FromAsset(const Resources& resources) {
    AdjustLogger logger;
    // This text is logged only when the asset yields no text; otherwise a failing ReadTokens
    // replaces it with its own reason. With the empty map Log sends nothing, but LogAdRevenue
    // still forwards.
    std::string error = "missing";
    if (std::optional<std::string> text = resources.LoadText(kResourcePath))
        if (logger.ReadTokens(*text, error)) return logger;
    log::Error("{}: {}; no event goes to the attribution service", kResourcePath, error);
    return logger;
}

}  // namespace zavrik::Tovra
