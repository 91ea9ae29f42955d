/*
 * Checks the conversion from double to int32 at zero, around both ends of the range, and at the
 * infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Math.h"

using namespace zavrik;

TEST(Math, SaturatingToInt32TruncatesAndStopsAtTheEnds) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double in;
        int32_t out;
    };
    // A double holds these end values exactly, so 2147483646.5 really tests truncation to one
    // below the maximum, and 2147483648.0 is the first whole number past it.
    const Case cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, kMax - 1},
        {2147483647.0, kMax},
        {2147483648.0, kMax},
        {1e300, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-2147483648.0, kMin},
        {-2147483649.0, kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingToInt32(c.in), c.out) << c.in;
}
