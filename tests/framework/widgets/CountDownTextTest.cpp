/*
 * Checks the countdown text builder in table form, without a world or a widget: seconds, a unit
 * type and flags go in, a string comes out. A second table covers the placeholder formatter on its
 * own.
 */
#include <gtest/gtest.h>

#include "framework/detail/CountDownFormat.h"

using namespace zavrik;
using namespace zavrik::detail;
using T = NimbCountDownType;

// Without autoChange the largest unit absorbs what lies above it, as in 121:05. With it, larger
// units are added when needed: 65 s asked for as SECONDS becomes 01m 05s. Negative input reads as
// 0.
TEST(CountDownText, PatternsAndWideningTable) {
    struct Case {
        int64_t seconds;
        T type;
        bool autoChange, hms;
        const char* expected;
    } cases[] = {
        {3725, T::HOURS, false, false, "01:02:05"},
        {3725, T::HOURS, false, true, "01h 02m 05s"},
        {90061, T::SECONDS, true, false, "01 day, 01:01:01"},
        {90061, T::SECONDS, true, true, "01 day, 01h 01m 01s"},
        {2 * 86400 + 5, T::MINUS, true, false, "02 days, 00:00:05"},
        {5, T::HOURS, true, false, "00:00:05"},  // never fewer fields than asked for
        {65, T::SECONDS, true, true, "01m 05s"},
        {7265, T::MINUS, false, false, "121:05"},  // whole minutes, past 59
        {100000, T::HOURS, false, false, "27:46:40"},
        {125, T::SECONDS, false, false, "125"},
        {7, T::SECONDS, false, true, "07"},
        {0, T::MINUS, false, false, "00:00"},
        {-3, T::SECONDS, true, false, "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CountDownText(c.seconds, c.type, c.autoChange, CountDownPatterns::Make(c.hms), "day", "days"),
            c.expected)
            << c.seconds;
}

// D sets a minimum digit count that leaves out the sign, so -5 with D2 is -05. A placeholder
// without a matching argument stays as written.
TEST(CountDownText, CompositeFormatting) {
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"{0:D3}", "007"}, {"{0}", "7"},           {"{1}!", "left!"},    {"{0:D2}/{2:D2}", "07/-05"},
        {"{{0}}", "{0}"},  {"{9} {x}", "{9} {x}"}, {"open {", "open {"}, {"{0:D1}", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatComposite(c.pattern, {int64_t(7), std::string("left"), int64_t(-5)}), c.expected)
            << c.pattern;
}
