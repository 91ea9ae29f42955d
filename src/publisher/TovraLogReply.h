#pragma once
// The event-log service's replies: one JSON object whose fields are matched by name.
//
//   {"status": 0, "message": "ok", "sessionId": "s1", "baseUrl": "https://other/log/v1"}
//
// A reply is read only when it is a JSON object of at most kMaxReplyBytes with an integer "status"
// in the 32-bit range; "message", "sessionId" and "baseUrl" are optional but must be strings when
// present. Anything else reads as no reply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zavrik::Tovra {

struct Response {
    // 0 = accepted, 1 = redirect (session start only), 2 = logging disabled.
    static constexpr int32_t kAccepted = 0;
    static constexpr int32_t kRedirect = 1;
    static constexpr int32_t kDisabled = 2;

    int32_t status = 0;
    std::string message;
};

struct SessionStartResponse : Response {
    std::string sessionId;
    std::string baseUrl;
};

// A property read's reply; the caller reads its own fields from `body`, the reply's whole text.
struct GetPropertiesResponse : Response {
    std::string body;
};

inline constexpr size_t kMaxReplyBytes = 64 * 1024;

std::optional<Response> ParseResponse(std::string_view body);
std::optional<SessionStartResponse> ParseSessionStartResponse(std::string_view body);
std::optional<GetPropertiesResponse> ParseGetPropertiesResponse(std::string_view body);

}  // namespace zavrik::Tovra
