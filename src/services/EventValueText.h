#pragma once
// The text form of one entry of an event's parameter list: strings as they are, booleans "True" /
// "False", integers in decimal, floating-point numbers in their shortest exact decimal form
// ("2.5", "100").

#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "services/IAnalytics.h"

namespace zavrik {

inline std::string EventValueText(const EventValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else
                return fmt::format("{}", x);
        },
        v);
}

}  // namespace zavrik
