// The deep-link parser on any bytes: no crash, and a link taken is always of the game's scheme,
// printable and within the length limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/DeepLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto link = zavrik::DeepLink::Parse(text);
    if (!link) return 0;
    if (!link->url.starts_with("zavrik://") || link->url.size() > zavrik::DeepLink::kMaxLength) std::abort();
    for (char c : link->url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
    (void)link->Param("id");
    return 0;
}
