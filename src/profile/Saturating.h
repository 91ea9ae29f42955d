#pragma once
// Sums of profile counters that stop at the ends of their type instead of overflowing: a balance
// never becomes infinite (which cannot be saved) and a 32-bit count never wraps.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zavrik {

// a + b, held at plus or minus the largest finite double.
inline double SaturatingAdd(double a, double b) {
    constexpr double kMax = std::numeric_limits<double>::max();
    double sum = a + b;
    if (std::isinf(sum)) return std::copysign(kMax, sum);
    return sum;
}

// a + b, held at the 32-bit limits.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t{a} + int64_t{b};
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace zavrik
