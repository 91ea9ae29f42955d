/*
 * Draws floats, doubles and integers from one 64-bit Mersenne Twister, so results depend on the
 * seed and on every earlier draw.
 */
#include "engine/Random.h"

#include <limits>

namespace zavrik {

float Random::Value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    constexpr uint64_t kMax = (1u << 24) - 1;
    return static_cast<float>(gen_() >> 40) / static_cast<float>(kMax);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // Widening to 64 bits first keeps the difference from overflowing: INT32_MIN to INT32_MAX
    // gives a span of 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int32_t>(min + static_cast<int64_t>(d(gen_)));
}

double Random::NextDouble() {
    return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

int32_t Random::Next() {
    return Range(0, std::numeric_limits<int32_t>::max());
}

}  // namespace zavrik
