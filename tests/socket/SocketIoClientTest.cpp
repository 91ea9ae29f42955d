// The Socket.IO client against the npm server: connection, events and acknowledgements both ways,
// heartbeats, reconnection, a server that ends the session, and frames that make no sense.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "publisher/SocketIoClient.h"
#include "socket/SocketFixture.h"
#include "test_support/LocalHttpServer.h"
#include "test_support/TempDir.h"

namespace zavrik::testing {
namespace {

using Tovra::socketio::ClientOptions;
using Tovra::socketio::Json;
using Tovra::socketio::SocketIoClient;

// These tests run a real SocketIoClient against a Node server process and compare what each side
// saw. A test opens the client, then waits through Until or PollFor, which keep calling io.Poll so
// that the connection can move on. Client callbacks write into the test's local variables,
// server.Command makes the server act, and server.Reports gives back what the server recorded.
// Most checks therefore need a wait first, and a check that something did not happen needs a
// further stretch of polling.
class SocketIoClientTest : public SocketSuite {
  protected:
    // The reconnection delays are cut to between 0.05 and 0.2 s, so tests that poll for a few
    // tenths of a second leave room for retries.
    ClientOptions Options(const NodeSocketServer& server) {
        ClientOptions o;
        o.url = server.Url();
        o.reconnectionDelay = 0.05;
        o.reconnectionDelayMax = 0.2;
        // The function reads `player` when it is called, not when the options are built. A test
        // can thus change the member between two attempts and see the new value in the next
        // handshake.
        o.query = [this] { return Tovra::socketio::QueryParams{{"player", player}}; };
        return o;
    }
    // The condition is checked before the first poll, so one that already holds returns at once. A
    // timeout only returns false, so callers must assert the result.
    bool Until(SocketIoClient& io, const std::function<bool()>& done, double seconds = 10) {
        return PollUntil(
            done, [&] { io.Poll(5); }, seconds);
    }
    // The space and the ampersand must be escaped in a query string; a bare & would cut the value
    // off after "p 1".
    std::string player = "p 1&2";
};

TEST_F(SocketIoClientTest, EventsAndAcknowledgementsTravelBothWays) {
    NodeSocketServer server;
    SocketIoClient io(Options(server));
    int connects = 0;
    io.OnConnect([&] { ++connects; });
    Json news;
    io.On("news", [&](const Json& args, const SocketIoClient::Ack&) { news = args; });
    // The server later asks with n = 21, so the acknowledgement it gets back carries 42.
    io.On("question", [&](const Json& args, const SocketIoClient::Ack& ack) {
        ack(Json::object({{"answer", args[0]["n"].get<int>() * 2}}));
    });
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));
    EXPECT_EQ(connects, 1);
    auto conns = server.Reports("connection");
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0]["query"]["player"], "p 1&2");  // encoded on the way, intact on arrival
    EXPECT_EQ(conns[0]["query"]["transport"], "websocket");
    EXPECT_EQ(conns[0]["id"], io.Id());

    // Client to server, with and without an answer asked for.
    Json answer;
    io.Emit("plain", Json::array({"text", 3, Json::object({{"k", "v"}})}));
    io.Emit("asking", Json::array({Json::object({{"a", 1}})}), [&](const Json& args) { answer = args; });
    // `answer` starts as null and the acknowledgement sets it to an array. "plain" was emitted
    // before "asking", so the check on "plain" below relies on the order of sending and has no
    // wait of its own.
    ASSERT_TRUE(Until(io, [&] { return !answer.is_null(); }));
    auto plain = server.Reports("event", "plain");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]["args"].dump(), R"(["text",3,{"k":"v"}])");
    EXPECT_FALSE(plain[0]["ack"].get<bool>());
    EXPECT_TRUE(server.Reports("event", "asking").at(0)["ack"].get<bool>());
    EXPECT_EQ(answer.dump(), R"([{"ok":true,"event":"asking","args":[{"a":1}]}])");

    // Server to client, with and without an answer asked for.
    server.Command(
        {{"cmd", "emit"}, {"event", "news"}, {"args", Json::array({"hello", Json::object({{"x", 1}})})}});
    server.Command(
        {{"cmd", "emitWithAck"}, {"event", "question"}, {"args", Json::array({Json::object({{"n", 21}})})}});
    // The answer has to travel back, so the wait is on the server's report. "news" was sent before
    // "question", so it has arrived by then too.
    ASSERT_TRUE(Until(io, [&] { return !server.Reports("ack").empty(); }));
    EXPECT_EQ(news.dump(), R"(["hello",{"x":1}])");
    EXPECT_EQ(server.Reports("ack")[0]["args"].dump(), R"([{"answer":42}])");

    io.Close();
    ASSERT_TRUE(Until(io, [&] { return !server.Reports("disconnect").empty(); }));
    // This reason stands for a client that said goodbye; a connection that merely dropped is
    // reported with another one.
    EXPECT_EQ(server.Reports("disconnect")[0]["reason"], "client namespace disconnect");
}

TEST_F(SocketIoClientTest, AnswersPingsSoAQuickHeartbeatKeepsTheConnection) {
    NodeSocketServer server(100, 100);  // the server drops a client that misses a pong for 100 ms
    SocketIoClient io(Options(server));
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));
    // 1.5 s is fifteen times the 100 ms limit, so a client that left pings unanswered would be
    // dropped well within it.
    PollFor(1.5, [&] { io.Poll(5); });
    EXPECT_TRUE(io.Connected());
    // Being connected at the end is not enough, since the client could have been dropped and come
    // back. A single connection report and no disconnect rule that out.
    EXPECT_EQ(server.Reports("connection").size(), 1u);
    EXPECT_TRUE(server.Reports("disconnect").empty());
}

TEST_F(SocketIoClientTest, ReconnectsWhenTheServerComesBackAndSendsWhatWaited) {
    NodeSocketServer server;
    SocketIoClient io(Options(server));
    std::vector<std::string> life;
    io.OnConnect([&] { life.push_back("connect"); });
    io.OnDisconnect([&](const std::string&) { life.push_back("disconnect"); });
    int reconnectAttempt = 0;
    io.OnReconnect([&](int attempt) {
        reconnectAttempt = attempt;
        life.push_back("reconnect");
    });
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));
    std::string firstId = io.Id();

    server.Kill();
    // The client must have noticed the loss before the events are emitted, or they would not take
    // the path of waiting events.
    ASSERT_TRUE(Until(io, [&] { return !io.Connected(); }));
    // Events emitted while the server is away wait, in order.
    io.Emit("waited", Json::array({1}));
    io.Emit("waited", Json::array({2}));
    PollFor(0.5, [&] { io.Poll(5); });  // a few attempts fail meanwhile
    EXPECT_GT(io.Attempts(), 0);
    // Changed while the client is offline, so only a query built anew for a later attempt can
    // carry it.
    player = "p2";

    server.Restart();
    ASSERT_TRUE(Until(io, [&] { return server.Reports("event", "waited").size() == 2; }));
    EXPECT_TRUE(io.Connected());
    EXPECT_NE(io.Id(), firstId);
    EXPECT_EQ(server.Reports("event", "waited")[0]["args"].dump(), "[1]");
    EXPECT_EQ(server.Reports("event", "waited")[1]["args"].dump(), "[2]");
    EXPECT_EQ(server.Reports("connection").back()["query"]["player"], "p2");  // asked again per attempt
    // The general connect handler runs before the reconnect handler, and failed attempts in
    // between add no entries.
    EXPECT_EQ(life, (std::vector<std::string>{"connect", "disconnect", "connect", "reconnect"}));
    EXPECT_GT(reconnectAttempt, 0);
    // The counter returns to zero on success, so the number of attempts is only available through
    // the handler's argument.
    EXPECT_EQ(io.Attempts(), 0);
}

TEST_F(SocketIoClientTest, EventsWaitingForTheConnectionAreBoundedTheOldestGoingFirst) {
    NodeSocketServer server;
    ClientOptions o = Options(server);
    o.sendBufferLimit = 3;
    SocketIoClient io(o);
    log::Capture logs;
    // All five are emitted before Open. With room for three, events 1 and 2 give way and 3, 4 and
    // 5 are sent in their order.
    for (int i = 1; i <= 5; ++i) io.Emit("queued", Json::array({i}));
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return server.Reports("event", "queued").size() == 3; }));
    // The wait above ends as soon as three events are there; this extra time would let a surplus
    // one show up.
    PollFor(0.2, [&] { io.Poll(5); });
    std::vector<std::string> got;
    for (const auto& r : server.Reports("event", "queued")) got.push_back(r["args"].dump());
    EXPECT_EQ(got, (std::vector<std::string>{"[3]", "[4]", "[5]"}));
    EXPECT_TRUE(logs.Contains("2 events were dropped while disconnected"));
}

TEST_F(SocketIoClientTest, ANamespaceTheServerDoesNotHaveIsRefusedAndNotRetried) {
    NodeSocketServer server;
    ClientOptions o = Options(server);
    o.nsp = "/leaderboards";
    SocketIoClient io(o);
    std::vector<std::string> errors;
    io.OnError([&](const std::string& e) { errors.push_back(e); });
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return !errors.empty(); }));
    // The retry delay starts at 0.05 s, so a client that tried again would have time to add a
    // second error here.
    PollFor(0.3, [&] { io.Poll(5); });
    EXPECT_EQ(errors, (std::vector<std::string>{"Invalid namespace"}));
    EXPECT_FALSE(io.Connected());
    EXPECT_TRUE(server.Reports("connection").empty());
}

TEST_F(SocketIoClientTest, ASessionTheServerEndsIsNotReconnected) {
    NodeSocketServer server;
    SocketIoClient io(Options(server));
    std::string reason;
    io.OnDisconnect([&](const std::string& r) { reason = r; });
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));
    server.Command({{"cmd", "disconnect"}});
    ASSERT_TRUE(Until(io, [&] { return !io.Connected(); }));
    EXPECT_EQ(reason, "io server disconnect");
    // Polling goes on past the 0.2 s cap on the delay, so an automatic reconnection would show as
    // a second connection report.
    PollFor(0.5, [&] { io.Poll(5); });
    EXPECT_EQ(server.Reports("connection").size(), 1u);
    // Opening again is the owner's call.
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));
}

TEST_F(SocketIoClientTest, FramesThatMakeNoSenseAreDroppedAndTheConnectionGoesOn) {
    NodeSocketServer server;
    SocketIoClient io(Options(server));
    std::vector<Json> received;
    io.On("news", [&](const Json& args, const SocketIoClient::Ack&) { received.push_back(args); });
    io.Open();
    ASSERT_TRUE(Until(io, [&] { return io.Connected(); }));

    log::Capture logs;
    // The list mixes unknown packet types, broken or wrongly shaped JSON, a second handshake, a
    // reserved event name, an acknowledgement nobody waits for, another namespace and a binary
    // event without its attachment.
    const char* frames[] = {
        "",
        "zz",
        "7",
        "0{\"sid\":\"again\"}",
        "4",
        "49",
        "42[broken",
        "42{}",
        "42[]",
        "42[\"connect\"]",
        "43999[1]",
        "40{\"sid\":\"x\"}",
        "42/other,[\"news\",1]",
        "451-[\"news\",{\"_placeholder\":true,\"num\":0}]",
    };
    for (const char* f : frames) server.Command({{"cmd", "raw"}, {"frame", f}});
    server.Command({{"cmd", "rawBinary"}});
    // The valid event goes last. Frames keep their order, so once it arrives the client has
    // already dealt with all the bad ones.
    server.Command({{"cmd", "emit"}, {"event", "news"}, {"args", Json::array({"after"})}});
    ASSERT_TRUE(Until(io, [&] { return !received.empty(); }));
    // Two of the bad frames also name "news"; had either reached the handler, the count would be
    // higher.
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].dump(), R"(["after"])");
    EXPECT_TRUE(io.Connected());
    EXPECT_EQ(server.Reports("connection").size(), 1u);
    EXPECT_TRUE(logs.Contains("dropped a malformed message"));
    EXPECT_TRUE(logs.Contains("dropped a malformed frame"));
    EXPECT_TRUE(logs.Contains("dropped a binary frame"));
    EXPECT_TRUE(logs.Contains("another namespace"));
}

TEST_F(SocketIoClientTest, AnUnusableAddressOrANoServerIsAnErrorNotAStop) {
    // Among these are a foreign scheme, a missing host, a port above 65535 and an address without
    // a scheme. Each must give an error after Open and one Poll, without waiting.
    for (const char* bad : {"", "ftp://127.0.0.1:1/", "http://", "http://127.0.0.1:99999/", "127.0.0.1:80"}) {
        SCOPED_TRACE(bad);
        SocketIoClient io({.url = bad});
        std::string error;
        io.OnError([&](const std::string& e) { error = e; });
        io.Open();
        io.Poll();
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(io.Connected());
    }
    // Nobody listens: the attempts go on with the back-off, each reported.
    ClientOptions o;
    o.url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";
    o.reconnectionDelay = 0.02;
    o.reconnectionDelayMax = 0.05;
    o.reconnectionAttempts = 3;
    SocketIoClient io(o);
    std::vector<std::string> errors;
    io.OnError([&](const std::string& e) { errors.push_back(e); });
    io.Open();
    // The first attempt and the three retries fail, which makes four errors, and giving up adds
    // the fifth.
    ASSERT_TRUE(Until(io, [&] { return errors.size() == 5; }));
    EXPECT_EQ(errors.front(), "the connection was refused");
    EXPECT_EQ(errors.back(), "reconnect failed");
}

TEST_F(SocketIoClientTest, AServerThatStopsPingingOrBreaksItsHandshakeIsLeftAndTriedAgain) {
    struct Case {
        const char* mode;
        bool connects;
        const char* reason;  // of the disconnect when it connected, else of the error
    };
    const Case cases[] = {{"silent", true, "ping timeout"}, {"badopen", false, "parse error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto server = NodeSocketServer::Rogue(c.mode);
        SocketIoClient io(Options(*server));
        int connects = 0;
        std::vector<std::string> disconnects, errors;
        io.OnConnect([&] { ++connects; });
        io.OnDisconnect([&](const std::string& r) { disconnects.push_back(r); });
        io.OnError([&](const std::string& e) { errors.push_back(e); });
        io.Open();
        // A second connection report shows that the client left the first session and tried again.
        // The rogue server reports a connection even in the "badopen" case, where the client never
        // counts as connected.
        ASSERT_TRUE(Until(io, [&] { return server->Reports("connection").size() >= 2; }));
        if (c.connects) {
            EXPECT_GE(connects, 1);
            ASSERT_FALSE(disconnects.empty());
            EXPECT_EQ(disconnects[0], c.reason);
        } else {
            EXPECT_EQ(connects, 0);
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0], c.reason);
        }
    }
}

// A self-signed certificate made with the openssl command line for `subject` ("IP:127.0.0.1").
std::pair<std::string, std::string> MakeCertificate(const TempDir& dir, const std::string& name,
                                                    const std::string& subject) {
    std::string key = dir.File(name + ".key"), cert = dir.File(name + ".pem");
    // The key is left without a passphrase so that it can be loaded without a prompt. The tool's
    // output is discarded, so a failure prints the command instead.
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=zavrik-test -addext "
        "subjectAltName=" +
        subject + " -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return {key, cert};
}

TEST_F(SocketIoClientTest, SecureConnectionsCheckTheCertificateAndTheHostName) {
    TempDir dir;
    auto [key, cert] = MakeCertificate(dir, "local", "IP:127.0.0.1");
    auto [otherKey, otherCert] = MakeCertificate(dir, "other", "DNS:rank.example.invalid");
    struct Case {
        const char* what;
        std::string serverKey, serverCert, trusted;
        bool connects;
    };
    // A self-signed certificate can serve as its own authority, so trusting it means passing the
    // same file. The second row is trusted but names another host, so only the host name check can
    // refuse it. The third shows that the refusals do not come from TLS failing altogether.
    const Case cases[] = {
        {"a certificate nobody vouches for", key, cert, "", false},
        {"a trusted certificate of another host", otherKey, otherCert, otherCert, false},
        {"a trusted certificate of this host", key, cert, cert, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeSocketServer server(c.serverKey, c.serverCert);
        ClientOptions o = Options(server);
        // Without retries each case has a single outcome, either a connection or one failed
        // handshake.
        o.reconnection = false;
        o.extraCaFile = c.trusted;
        SocketIoClient io(o);
        std::string error;
        io.OnError([&](const std::string& e) { error = e; });
        io.Open();
        ASSERT_TRUE(Until(io, [&] { return io.Connected() || !error.empty(); }));
        EXPECT_EQ(io.Connected(), c.connects) << error;
        if (c.connects) {
            io.Emit("over_tls", Json::array({"x"}));
            EXPECT_TRUE(Until(io, [&] { return !server.Reports("event", "over_tls").empty(); }));
        } else {
            EXPECT_NE(error.find("TLS handshake failed"), std::string::npos) << error;
            // The refusal comes during the handshake, so the server never sees a session.
            EXPECT_TRUE(server.Reports("connection").empty());
        }
    }
}

}  // namespace
}  // namespace zavrik::testing
