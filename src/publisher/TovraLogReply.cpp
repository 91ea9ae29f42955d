/*
 * Reads the service's JSON replies into typed records without throwing. Each parser takes the
 * top-level object, then the shared status and message, then its own members, and yields nothing
 * if one of these steps fails, which TovraLog treats like a missing reply.
 */
#include "publisher/TovraLogReply.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace zavrik::Tovra {
namespace {

using nlohmann::json;

// The reply's top-level object. Nested values are dropped while parsing, so a deeply nested body
// builds no deep tree.
std::optional<json> ReadObject(std::string_view body) {
    // Checked before parsing, so an oversized body costs no parse.
    if (body.size() > kMaxReplyBytes) return std::nullopt;
    // Depth 0 is the object itself and depth 1 its members. In {"status":0,"a":{"b":1}} the member
    // b is dropped.
    json::parser_callback_t flat = [](int depth, json::parse_event_t, json&) { return depth <= 1; };
    json j = json::parse(body.begin(), body.end(), flat, /*allow_exceptions=*/false);
    // Also catches a syntax error, which yields a discarded value.
    if (!j.is_object()) return std::nullopt;
    return j;
}

// A missing or null member is accepted and leaves the output unchanged; another type fails the
// reply.
bool ReadString(const json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool ReadBase(const json& j, Response& out) {
    auto it = j.find("status");
    if (it == j.end()) return false;
    // Unsigned is tested first because it also counts as an integer. 3000000000 exceeds the int32
    // range and is refused, as is 1.5.
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int32_t>::max())) return false;
        out.status = int32_t(v);
    } else if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out.status = int32_t(v);
    } else {
        return false;
    }
    return ReadString(j, "message", out.message);
}

}  // namespace

std::optional<Response> ParseResponse(std::string_view body) {
    auto j = ReadObject(body);
    Response r;
    if (!j || !ReadBase(*j, r)) return std::nullopt;
    return r;
}

std::optional<SessionStartResponse> ParseSessionStartResponse(std::string_view body) {
    auto j = ReadObject(body);
    SessionStartResponse r;
    if (!j || !ReadBase(*j, r) || !ReadString(*j, "sessionId", r.sessionId) ||
        !ReadString(*j, "baseUrl", r.baseUrl))
        return std::nullopt;
    return r;
}

std::optional<GetPropertiesResponse> ParseGetPropertiesResponse(std::string_view body) {
    auto j = ReadObject(body);
    GetPropertiesResponse r;
    if (!j || !ReadBase(*j, r)) return std::nullopt;
    // The raw text is kept because parsing dropped the nested values.
    r.body = std::string(body);
    return r;
}

}  // namespace zavrik::Tovra
