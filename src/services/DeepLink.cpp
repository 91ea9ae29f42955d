/*
 * Checks a link's text and splits it into host, path and query. Parse validates every character
 * and escape first, then cuts the raw text at its separators, and decodes each piece last. That
 * order lets Decode skip bounds checks and keeps an escaped separator, such as %26 in a value,
 * from splitting anything.
 */
#include "services/DeepLink.h"

#include <cctype>

namespace zavrik {
namespace {

// The -1 for a non-digit is what Parse tests to find broken escapes.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded ('+' stays a plus: links are not form posts). The escapes were checked.
std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            // For "%41" this is 4 * 16 + 1 = 65, the letter 'A'. Reading two characters ahead
            // relies on Parse having checked the escape.
            out.push_back(char(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Lets Parse report a reason and return none in one statement; `error` may be null.
std::optional<DeepLink> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<std::string> DeepLink::Param(std::string_view name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v;
    return std::nullopt;
}

std::optional<DeepLink> DeepLink::Parse(std::string_view text, std::string* error) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return Fail(error, "empty");
    if (text.size() > kMaxLength) return Fail(error, "longer than 2048 characters");
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up compare as large values and are refused instead of
        // turning negative.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F) return Fail(error, "not printable ASCII");
        if (c == '%' && (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0))
            return Fail(error, "a broken % escape");
    }
    const std::string_view scheme = kScheme;
    const size_t colon = text.find(':');
    // The first colon must stand right where the scheme ends, which also refuses text without a
    // colon and keeps the loop below within the scheme.
    if (colon != scheme.size()) return Fail(error, "not the game's scheme");
    // Only the link's side is lowered, so kScheme itself must stay in lower case.
    for (size_t i = 0; i < colon; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i])
            return Fail(error, "not the game's scheme");
    if (text.substr(colon, 3) != "://") return Fail(error, "no \"//\" after the scheme");

    DeepLink link;
    link.url = std::string(scheme) + std::string(text.substr(colon));
    std::string_view rest = text.substr(colon + 3);
    // The fragment is cut before the query is looked for, so a '?' behind '#' starts no query.
    // link.url still holds the fragment.
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    std::string_view queryText;
    if (size_t q = rest.find('?'); q != std::string_view::npos) {
        queryText = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    const size_t slash = rest.find('/');
    // Without a slash the count is npos, and substr takes all of the rest as the host.
    link.host = Decode(rest.substr(0, slash));
    if (slash != std::string_view::npos) link.path = Decode(rest.substr(slash));
    // "a=1&&b&c=x=y" gives a="1", b="" and c="x=y": empty pairs are skipped, a missing '=' means
    // an empty value, and only the first '=' splits.
    while (!queryText.empty()) {
        const size_t amp = queryText.find('&');
        std::string_view pair = queryText.substr(0, amp);
        queryText = amp == std::string_view::npos ? std::string_view() : queryText.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        link.query.emplace_back(Decode(pair.substr(0, eq)),
                                eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1)));
    }
    return link;
}

}  // namespace zavrik
