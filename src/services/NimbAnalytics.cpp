/*
 * Builds one JSON record per event and posts it without waiting for the reply. Log stops early
 * when there is no address or the world has no HTTP client; otherwise BuildRecord makes the text
 * and the request is detached. BuildRecord uses nothing but its arguments, so a record can be
 * built without sending it.
 */
#include "services/NimbAnalytics.h"

#include <exception>
#include <set>
#include <variant>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/DeviceInfo.h"
#include "services/EventValueText.h"
#include "services/JsonTextWriter.h"

namespace zavrik {
namespace {

// BuildRecord leaves out a model that equals this text exactly, as it does an empty or unknown
// one.
constexpr const char* kHiddenModel = "System Product Name (System manufacturer)";

void WriteValue(JsonTextWriter& w, const EventValue& v) {
    std::visit(
        [&w](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Bool needs its own branch ahead of the last one, which would otherwise write true as
            // 1.
            if constexpr (std::is_same_v<T, std::string>)
                w.String(x);
            else if constexpr (std::is_same_v<T, bool>)
                w.Bool(x);
            else if constexpr (std::is_floating_point_v<T>)
                w.Double(double(x));
            else
                w.Int(int64_t(x));
        },
        v);
}

}  // namespace

std::string NimbAnalytics::BuildRecord(const GameLogHeader& h, std::string_view eventName,
                                       const EventParams& parameters) {
    JsonTextWriter w;
    w.BeginObject();
    w.Key("v");
    w.String(h.version);
    w.Key("g");
    w.String(h.gameName);
    w.Key("fl");
    w.String(h.platformLogin);
    if (!h.deviceModel.empty() && h.deviceModel != DeviceInfo::kUnknown && h.deviceModel != kHiddenModel) {
        w.Key("m");
        w.String(h.deviceModel);
    }
    if (!h.deviceId.empty() && h.deviceId != DeviceInfo::kUnknown) {
        w.Key("d");
        w.String(h.deviceId);
    }
    w.Key("e");
    w.String(eventName);
    if (!parameters.empty() && parameters.size() % 2 == 0) {
        // The member names must outlive their values in the writer.
        std::vector<std::string> names;
        // The writer keeps a view of each key, so the strings must not move. Reserving one slot
        // per pair prevents the vector from reallocating.
        names.reserve(parameters.size() / 2);
        std::set<std::string> seen;
        w.Key("act");
        w.BeginObject();
        for (size_t i = 0; i + 1 < parameters.size(); i += 2) {
            std::string name = EventValueText(parameters[i]);
            // Checked before Key is called, so stopping here leaves no key without a value. The
            // list a, 1, b, 2, a, 3, c, 4 gives only a and b.
            if (!seen.insert(name).second) {
                log::Warn("NimbLog: the parameter \"{}\" of {} is repeated; the pairs after it are left out",
                          name, eventName);
                break;
            }
            names.push_back(std::move(name));
            w.Key(names.back());
            WriteValue(w, parameters[i + 1]);
        }
        w.EndObject();
    }
    w.EndObject();
    return w.Take();
}

void NimbAnalytics::Log(World& world, const GameLogHeader& header, std::string_view eventName,
                        const EventParams& parameters) const {
    if (urlLog.empty()) return;
    // A std::exception from building or starting the request is logged here and does not reach the
    // code that raised the event.
    try {
        HttpClient* http = world.Find<HttpClient>();
        if (!http) return;
        http->Post(urlLog, BuildRecord(header, eventName, parameters), {{"Content-Type", "application/json"}},
                   [](const HttpResponse& r) {
                       if (r.IsSuccess()) log::Warn("NimbLog status: {}", r.status);
                   })
            .Detach();
    } catch (const std::exception& e) {
        log::Error("Exception={}", e.what());
    }
}

}  // namespace zavrik
