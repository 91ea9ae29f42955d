// The wire codec on its own: what the reader accepts and refuses, and the back-off's waits.

#include <gtest/gtest.h>

#include "publisher/SocketIoClient.h"
#include "publisher/SocketIoPacket.h"

namespace zavrik::Tovra::socketio {
namespace {

TEST(SocketPacket, ReadsWhatTheServerSendsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        PacketType type = PacketType::Event;
        const char* nsp = "/";
        int64_t id = -1;
        const char* data = "null";
    };
    const Case cases[] = {
        {"0{\"sid\":\"abc\"}", true, PacketType::Connect, "/", -1, "{\"sid\":\"abc\"}"},
        {"0/rank,{\"sid\":\"abc\"}", true, PacketType::Connect, "/rank", -1, "{\"sid\":\"abc\"}"},
        {"1", true, PacketType::Disconnect},
        {"1/rank,", true, PacketType::Disconnect, "/rank"},
        {"2[\"news\",{\"a\":1},2]", true, PacketType::Event, "/", -1, "[\"news\",{\"a\":1},2]"},
        {"212[\"q\"]", true, PacketType::Event, "/", 12, "[\"q\"]"},
        {"2/rank,7[\"q\"]", true, PacketType::Event, "/rank", 7, "[\"q\"]"},
        {"35[]", true, PacketType::Ack, "/", 5, "[]"},
        {"4{\"message\":\"no\"}", true, PacketType::ConnectError, "/", -1, "{\"message\":\"no\"}"},
        {"4\"no\"", true, PacketType::ConnectError, "/", -1, "\"no\""},
        {"", false},
        {"9[\"x\"]", false},
        {"x", false},
        {"2", false},                                             // an event without data
        {"2[broken", false},                                      // not JSON
        {"2{}", false},                                           // not a list
        {"2[]", false},                                           // no event name
        {"2[{\"a\":1}]", false},                                  // the name is not a text
        {"2[\"connect\"]", false},                                // a name the protocol keeps
        {"1[1]", false},                                          // a disconnect carries nothing
        {"0[1]", false},                                          // a connect carries an object
        {"3{}", false},                                           // an acknowledgement carries a list
        {"51-[\"x\",{\"_placeholder\":true,\"num\":0}]", false},  // binary attachments
        {"21234567890123456[\"x\"]", false},                      // an id beyond exact numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto p = ParsePacket(c.text, error);
        ASSERT_EQ(p.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->nsp, c.nsp);
        EXPECT_EQ(p->id.value_or(-1), c.id);
        EXPECT_EQ(p->data, Json::parse(c.data));
        // What was read writes back as it came.
        EXPECT_EQ(EncodePacket(*p), c.text);
    }
}

TEST(SocketPacket, EngineFramesAndHandshake) {
    std::string error;
    auto open = ParseEnginePacket(
        "0{\"sid\":\"s1\",\"pingInterval\":300,\"pingTimeout\":200,\"maxPayload\":1000}", error);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->type, EngineType::Open);
    auto hs = ParseHandshake(open->data, error);
    ASSERT_TRUE(hs) << error;
    EXPECT_EQ(hs->sid, "s1");
    EXPECT_EQ(hs->pingInterval, 300);
    EXPECT_EQ(hs->pingTimeout, 200);
    EXPECT_EQ(hs->maxPayload, 1000);

    for (const char* bad :
         {"", "[]", "{}", "{\"sid\":\"\"}", "{\"sid\":3}", "{\"sid\":\"s\",\"pingInterval\":-1}",
          "{\"sid\":\"s\",\"pingTimeout\":\"20\"}", "{\"sid\":\"s\",\"maxPayload\":0}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseHandshake(bad, error));
    }
    EXPECT_FALSE(ParseEnginePacket("", error));
    EXPECT_FALSE(ParseEnginePacket("7", error));
    EXPECT_FALSE(ParseEnginePacket("zz", error));
    EXPECT_EQ(EncodeEnginePacket(EngineType::Pong), "3");
    EXPECT_EQ(EncodeEnginePacket(EngineType::Message, "2[\"x\"]"), "42[\"x\"]");
}

TEST(SocketPacket, TextThatIsNotUtf8IsSentReplaced) {
    Packet p;
    p.data = Json::array({"log", std::string("a\xff"
                                             "b")});
    EXPECT_EQ(EncodePacket(p),
              "2[\"log\",\"a\xEF\xBF\xBD"
              "b\"]");
}

TEST(SocketBackoff, DoublesFromTheFirstDelayUpToTheMaximumWithinTheRandomBand) {
    ClientOptions o;  // 1 s, at most 5 s, factor 0.5
    struct Case {
        int attempt;
        double r;
        double seconds;
    };
    const Case cases[] = {
        {1, 0.0, 1.0},     // no deviation
        {2, 0.0, 2.0},     //
        {3, 0.0, 4.0},     //
        {4, 0.0, 5.0},     // capped
        {1, 0.15, 1.075},  // floor(1.5) is odd: 1000 + floor(0.15 * 0.5 * 1000)
        {1, 0.25, 0.875},  // floor(2.5) is even: 1000 - 125
        {2, 0.99, 2.99},   // odd: 2000 + 990
        {40, 0.5, 5.0},    // far attempts stay at the maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_DOUBLE_EQ(SocketIoClient::BackoffDelay(o, c.attempt, c.r), c.seconds);
    }
}

}  // namespace
}  // namespace zavrik::Tovra::socketio
