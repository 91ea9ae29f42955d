/*
 * Pins down the exact text the writer produces. Numbers are checked against a table of notations
 * and by reading random values back, strings by their escapes, and non-finite values by both the
 * zero that replaces them and the field path that reaches the log. The object-and-array calls are
 * used only where that path matters; the other tests call the static formatting functions
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "engine/Log.h"
#include "services/JsonTextWriter.h"

using namespace zavrik;

TEST(JsonTextWriter, DoublesUseTheShortestRoundTripDigitsAndTheExponentRule) {
    struct Case {
        double value;
        const char* text;
    };
    // A whole number keeps ".0" in fixed notation but not in scientific: 1e14 gives
    // "100000000000000.0", while 1e15 gives "1E+15".
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {-7.0, "-7.0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {12345.678, "12345.678"},
        // Fixed notation while the exponent is below 15 ...
        {1e14, "100000000000000.0"},
        {123456789012345.0, "123456789012345.0"},
        // ... scientific from 15 on, with a sign and two exponent digits at least.
        {1e15, "1E+15"},
        {1234567890123456.0, "1.234567890123456E+15"},
        {1e100, "1E+100"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        // Fixed down to 1e-4, scientific below.
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {-2.5e-300, "-2.5E-300"},
        {5e-324, "5E-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonTextWriter::FormatDouble(c.value), c.text) << c.text;
}

TEST(JsonTextWriter, EveryFiniteDoubleReadsBackExactly) {
    // The fixed seed repeats the same bit patterns on each run, so a failure can be reproduced.
    // Raw bits spread the values over the whole exponent range, which a uniform distribution would
    // not.
    std::mt19937_64 gen(42);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        std::string text = JsonTextWriter::FormatDouble(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

TEST(JsonTextWriter, NonFiniteNumbersBecomeZeroAndTheFieldIsLogged) {
    log::Capture capture;
    JsonTextWriter w;
    w.BeginObject();
    w.Key("kills");
    w.BeginArray();
    w.BeginObject();
    w.Key("kill");
    w.Double(1);
    w.EndObject();
    w.BeginObject();
    w.Key("kill");
    // This is the second element of the array, hence index 1 in the logged path kills[1].kill.
    w.Double(std::numeric_limits<double>::quiet_NaN());
    w.EndObject();
    w.EndArray();
    w.Key("gold");
    w.Double(-std::numeric_limits<double>::infinity());
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"kills":[{"kill":1.0},{"kill":0.0}],"gold":0.0})");
    EXPECT_TRUE(capture.Contains("kills[1].kill"));
    EXPECT_TRUE(capture.Contains("gold"));
}

TEST(JsonTextWriter, StringsEscapeEverythingOutsidePrintableAscii) {
    struct Case {
        const char* utf8;
        const char* json;
    };
    const Case cases[] = {
        {"plain text ~!", R"("plain text ~!")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\x01\x7f", R"("\u000a\u0009\u0001\u007f")"},
        {"Jos\xc3\xa9", R"("Jos\u00e9")"},                  // é
        {"\xe2\x82\xac", R"("\u20ac")"},                    // €
        {"\xe5\xa4\xaa\xe9\x83\x8e", R"("\u592a\u90ce")"},  // two CJK characters
        {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},          // beyond the BMP: a surrogate pair
        {"\xff", R"("\ufffd")"},                            // not UTF-8
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                  // overlong form
        {"\xe2\x82", R"("\ufffd\ufffd")"},                  // cut short
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},        // an encoded surrogate
    };
    for (const Case& c : cases) {
        std::string out;
        JsonTextWriter::AppendString(out, c.utf8);
        EXPECT_EQ(out, c.json) << c.json;
    }
}
