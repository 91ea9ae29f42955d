#pragma once
// Links into the game ("zavrik://host/path?key=value"), as the command line or the desktop hands
// them over. Only the game's own scheme is taken; the link must be printable ASCII (anything else is
// percent-encoded) with well-formed escapes, and not longer than kMaxLength. What the link carries
// stays data: the game reads its parts and never turns them into paths or commands.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zavrik {

struct DeepLink {
    static constexpr const char* kScheme = "zavrik";
    static constexpr size_t kMaxLength = 2048;

    std::string url;   // the link as taken: scheme in lower case, the rest as given
    std::string host;  // decoded
    std::string path;  // decoded, with its leading "/" ("" when there is none)
    std::vector<std::pair<std::string, std::string>> query;  // decoded names and values, in order

    // The first value of `name` in the query, or none.
    std::optional<std::string> Param(std::string_view name) const;

    // The link in `text` (surrounding white space ignored), or none with the reason in `error`.
    static std::optional<DeepLink> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace zavrik
