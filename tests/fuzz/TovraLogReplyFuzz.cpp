// The event-log reply reader on arbitrary bytes. The three readers agree: a body one of them reads,
// the plain reader reads with the same status and message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "publisher/TovraLogReply.h"

using namespace zavrik::Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto plain = ParseResponse(body);
    auto session = ParseSessionStartResponse(body);
    auto properties = ParseGetPropertiesResponse(body);
    if ((session || properties) && !plain) {
        std::fprintf(stderr, "a reply was read by one reader and not by the plain one\n");
        std::abort();
    }
    if (session && (session->status != plain->status || session->message != plain->message)) {
        std::fprintf(stderr, "the session reader disagrees with the plain one\n");
        std::abort();
    }
    if (properties && (properties->status != plain->status || properties->body != body)) {
        std::fprintf(stderr, "the property reader disagrees with the plain one\n");
        std::abort();
    }
    return 0;
}
