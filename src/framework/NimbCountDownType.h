#pragma once
// The smallest unit a countdown shows.

#include <cstdint>

namespace zavrik {

enum class NimbCountDownType : int32_t { SECONDS = 0, MINUS = 1, HOURS = 2, DAYS = 3 };

}  // namespace zavrik
