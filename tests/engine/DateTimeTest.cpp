/*
 * Pins down the calendar, the manual clock and the random ranges with fixed dates and seeds, so no
 * result depends on the real time.
 */
#include <gtest/gtest.h>

#include "engine/DateTime.h"
#include "engine/Random.h"

using namespace zavrik;

TEST(DateTime, FormatsAndParsesTheStampPatterns) {
    // A leap day seven seconds into its last minute: adding 53 seconds below must carry through
    // every field into 1 March.
    DateTime t = DateTime::FromParts(2024, 2, 29, 23, 59, 7);
    EXPECT_EQ(t.Format("yyyyMMddHHmmss"), "20240229235907");
    EXPECT_EQ(t.Format("yyyyMMdd"), "20240229");
    EXPECT_EQ(DateTime::ParseExact("20240229235907", "yyyyMMddHHmmss"), t);
    EXPECT_EQ(DateTime::ParseExact("20240229", "yyyyMMdd"), t.Date());
    EXPECT_EQ(t.AddSeconds(53).Format("yyyyMMddHHmmss"), "20240301000000");
    // Before 1970 a count of seconds is negative, and division rounding towards zero would land on
    // the wrong day.
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 23).Format("yyyy-MM-dd HH"), "1969-12-31 23");
}

TEST(DateTime, RejectsTextThatDoesNotMatch) {
    // Wrong lengths, a stray letter, month 13 and 29 February in a common year.
    for (const char* bad : {"", "2024", "2023022912000", "20230229120000", "2024133012000x", "20241301120000",
                            "202402291200001"})
        EXPECT_FALSE(DateTime::ParseExact(bad, "yyyyMMddHHmmss").has_value()) << bad;
}

TEST(DateTime, ManualClockMovesOnlyWhenTold) {
    // The offset is in minutes: 23:00 local is 22:00 UTC.
    ManualClock clock(DateTime::FromParts(2026, 12, 31, 23, 0), 60);
    EXPECT_EQ(clock.UtcNow().Hour(), 22);
    clock.Advance(3600);
    EXPECT_EQ(clock.Now().Format("yyyyMMdd"), "20270101");
    EXPECT_EQ(DateTime::FromParts(2026, 12, 23).DayOfWeek(), 3);  // a Wednesday
}

TEST(Random, RangesFollowTheConventions) {
    Random r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // Whole-number ranges exclude the upper bound; float ranges may reach it.
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        sawLow |= v == 0;
        sawHigh |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(5, 5), 5);
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
