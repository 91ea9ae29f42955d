// The value texts and the reply reader on their own; what reaches the service is in TovraLogTest.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "publisher/TovraLogReply.h"
#include "publisher/TovraLogUrl.h"

namespace zavrik::Tovra {
namespace {

// A scalar gets an underscore and a lower-case type letter, a vector the upper-case letter, and a
// plain string no tag. Vector elements are encoded one by one before joining, so the separator
// stays a bare ";" while a ";" inside an element becomes %3B.
TEST(TovraLogUrlTest, ConvertValueTagsAndEncodes) {
    struct Case {
        LogValue value;
        std::string text;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
    // change its last digit. 0.1f has to give 0.1 and not the longer digits of its widened double.
    // An empty vector still yields its tag.
    const Case cases[] = {
        {int32_t(3), "_i3"},
        {int32_t(-7), "_i-7"},
        {2.5f, "_f2.5"},
        {0.1f, "_f0.1"},
        {true, "_bTrue"},
        {false, "_bFalse"},
        {int64_t(9007199254740993), "_l9007199254740993"},
        {0.1, "_d0.1"},
        {1e20, "_d1e%2B20"},  // the exponent's "+" would read as a space
        {std::numeric_limits<double>::infinity(), "_dinf"},
        {std::vector<int32_t>{1, 2}, "_I1;2"},
        {std::vector<float>{0.5f, -1}, "_F0.5;-1"},
        {std::vector<bool>{true, false}, "_BTrue;False"},
        {std::vector<int64_t>{}, "_L"},
        {std::vector<double>{1.25}, "_D1.25"},
        {std::vector<std::string>{"a b", "c"}, "_Sa+b;c"},
        {std::vector<std::string>{"x;y"}, "_Sx%3By"},
        {std::string("x&y"), "x%26y"},
        {std::string("a=b#c/d?e+f%"), "a%3Db%23c%2Fd%3Fe%2Bf%25"},
        {std::string("*-._~"), "*-._%7E"},
        {std::string("é日"), "%C3%A9%E6%97%A5"},
        {std::string(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertValue(c.value), c.text) << c.text;
}

TEST(TovraLogUrlTest, ParametersKeepTheirFirstPlaceAndTheirLastValue) {
    // Names and values alternate. "b" comes twice, and "dangling" has no value after it, so three
    // entries remain.
    LogParams flat{"b", int32_t(1), "a", std::string("x y"), "b", int32_t(2), "odd & name", true, "dangling"};
    LogParamMap map = CollectParams(flat);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(BuildParams(map), "b=_i2&a=x+y&odd+%26+name=_bTrue");
    // No parameters give nullopt rather than an empty string, which lets BuildUrl leave out the
    // "?".
    EXPECT_EQ(BuildParams({}), std::nullopt);
    EXPECT_EQ(BuildUrl("https://h:8181/log/v1", "log/t/c/e", std::nullopt),
              "https://h:8181/log/v1/log/t/c/e");
    EXPECT_EQ(BuildUrl("https://h/log/v1", "log/t/c/e", BuildParams(map)),
              "https://h/log/v1/log/t/c/e?b=_i2&a=x+y&odd+%26+name=_bTrue");
    // In a path a space must be %20, since "+" stands for a space only in a query. The encoded "/"
    // keeps one segment from becoming two.
    EXPECT_EQ(EncodePathSegment("a b/c?d~"), "a%20b%2Fc%3Fd~");
    // The analytics values convert one to one.
    EXPECT_EQ(ToLogParams(EventParams{std::string("n"), int64_t(5), std::string("f"), 1.5f}),
              (LogParams{std::string("n"), int64_t(5), std::string("f"), 1.5f}));
}

TEST(TovraLogReplyTest, OnlyAWellFormedObjectIsAReply) {
    struct Case {
        std::string body;
        bool read;
        // Rows that must be refused leave this at its default; it is compared only when a reply
        // was read.
        int32_t status = 0;
    };
    // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits, so it has to be refused. The
    // padded row is valid JSON that fails on its length alone.
    const Case cases[] = {
        {R"({"status":0,"message":"ok","sessionId":"s","baseUrl":"https://x"})", true, 0},
        {R"({"status":2})", true, 2},
        {R"({"status":1,"baseUrl":null,"extra":{"deep":[1,2,{"a":[]}]}})", true, 1},
        {R"({"status":-1})", true, -1},
        {R"({})", false},
        {R"({"status":"0"})", false},
        {R"({"status":0.5})", false},
        {R"({"status":4294967296})", false},
        {R"({"status":0,"sessionId":5})", false},
        {R"({"status":0,"message":[]})", false},
        {R"([{"status":0}])", false},
        {"null", false},
        {"<html>busy</html>", false},
        {R"({"status":0)", false},
        {"", false},
        {std::string(R"({"status":0,"pad":")") + std::string(kMaxReplyBytes, 'x') + "\"}", false},
        {std::string(100000, '['), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        auto reply = ParseSessionStartResponse(c.body);
        ASSERT_EQ(reply.has_value(), c.read);
        if (reply) {
            EXPECT_EQ(reply->status, c.status);
        }
    }
    // Read without a check because the loop's ASSERT has already ended the test if this row did
    // not parse.
    auto session = ParseSessionStartResponse(cases[0].body);
    EXPECT_EQ(session->sessionId, "s");
    EXPECT_EQ(session->baseUrl, "https://x");
    EXPECT_EQ(session->message, "ok");
    EXPECT_EQ(ParseGetPropertiesResponse(R"({"status":0,"coins":7})")->body, R"({"status":0,"coins":7})");
}

}  // namespace
}  // namespace zavrik::Tovra
