#pragma once
// How the event-log client writes a request: the type-tagged value texts, the query of an event's
// parameters and the request address.
//
//   ConvertValue(int32_t(3))                      -> "_i3"
//   ConvertValue(std::vector<std::string>{"a b"}) -> "_Sa+b"
//   BuildUrl("https://host/log/v1", "log/t/c/e", BuildParams(CollectParams({"k", "x&y"})))
//                                                 -> "https://host/log/v1/log/t/c/e?k=x%26y"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "services/IAnalytics.h"

namespace zavrik::Tovra {

// One entry of a flat name/value list sent to the event log: the analytics values and their arrays.
using LogValue =
    std::variant<std::string, bool, int32_t, int64_t, float, double, std::vector<int32_t>, std::vector<float>,
                 std::vector<bool>, std::vector<int64_t>, std::vector<double>, std::vector<std::string>>;
using LogParams = std::vector<LogValue>;
// Parameters by name, in the order the names first appeared.
using LogParamMap = std::vector<std::pair<std::string, LogValue>>;

LogParams ToLogParams(const EventParams& parameters);

// Form-style percent-encoding of UTF-8 text: letters, digits and "*-._" stay, a space becomes "+",
// every other byte "%XX".
std::string UrlEncode(std::string_view text);
// Percent-encoding of one path segment: letters, digits and "-._~" stay, every other byte "%XX".
std::string EncodePathSegment(std::string_view text);

// The value's text without a tag: decimal digits, the shortest text that reads back as the same
// float or double, "True" / "False", array elements joined by ";".
std::string PlainText(const LogValue& value);
// The tagged, encoded text of a value ("_i3", "_f2.5", "_bTrue", "_I1;2", "_Sa+b;c", "x%26y").
std::string ConvertValue(const LogValue& value);

// Pairs a flat list into names and values. A repeated name keeps its first place and takes the last
// value; a last name without a value is ignored.
LogParamMap CollectParams(const LogParams& parameters);
// "name=value&name=value" with encoded names and values; none for an empty map.
std::optional<std::string> BuildParams(const LogParamMap& parameters);
// baseUrl + "/" + path, then "?" + the parameters when there are any.
std::string BuildUrl(std::string_view baseUrl, std::string_view path,
                     const std::optional<std::string>& parameters);

}  // namespace zavrik::Tovra
