#pragma once
// Percent-encoding of text put into an address or a form body (UTF-8 bytes; every other byte "%XX").

#include <string>
#include <string_view>

namespace zavrik {

// Form style (application/x-www-form-urlencoded): letters, digits and "*-._" stay, a space
// becomes "+".
std::string FormUrlEncode(std::string_view text);
// One path segment: letters, digits and "-._~" stay.
std::string EncodePathSegment(std::string_view text);

}  // namespace zavrik
