// The rank service client in a running world against the npm server: every request record arrives
// under its event name with its keys in order, every reply reaches its listeners, the session is
// kept and survives a reconnection, analytics events are forwarded, and nothing secret is logged.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/ServerLogger.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraLogger.h"
#include "socket/SocketFixture.h"
#include "test_support/TempDir.h"

namespace zavrik::testing {
namespace {

using Tovra::LoadRankSession;
using Tovra::ServerLogger;
using Tovra::socketio::Json;
namespace message = Tovra::message;

// Base of the tests below: a world whose rank client talks to a server that each test creates for
// itself. The client only advances while the world is stepped, so every wait has to go through
// Until or step the world in some other way. The world is a fixture member and the server a local
// of the test, so the server is gone before the client is torn down.
class ServerLoggerTest : public SocketSuite {
  protected:
    ServerLogger* Start(NodeSocketServer& server) { return Start(server, world); }
    static ServerLogger* Start(NodeSocketServer& server, World& w) {
        // The address has to be in the config before the client is created, because
        // CreateIfConfigured returns null without one.
        w.Get<Tovra::TovraConfig>().rankSocketUrl = server.Url();
        ServerLogger* logger = ServerLogger::CreateIfConfigured(w);
        // Short waits keep the reconnection test quick. These fields are set before the first
        // step, since the connection is only made from the first frame on.
        logger->clientOptions.reconnectionDelay = 0.05;
        logger->clientOptions.reconnectionDelayMax = 0.2;
        logger->userProperties = {"level", "country"};
        logger->appVersion = 7;
        return logger;
    }
    bool Until(const std::function<bool()>& done, double seconds = 10) { return Until(world, done, seconds); }
    static bool Until(World& w, const std::function<bool()>& done, double seconds = 10) {
        // Each round of polling steps the world by 5 ms of game time, while the limit in seconds
        // is the caller's bound on the whole wait.
        return PollUntil(
            done, [&] { w.Step(0.005f); }, seconds);
    }
    // The single argument of the one event of that name the server got.
    Json Arrived(NodeSocketServer& server, const std::string& event) {
        // A function that returns a value cannot use ASSERT, so a missing event is recorded as a
        // failure here and the empty check below keeps back() off an empty list.
        EXPECT_TRUE(Until([&] { return !server.Reports("event", event).empty(); })) << event;
        auto r = server.Reports("event", event);
        if (r.empty()) return Json();
        EXPECT_EQ(r.back()["args"].size(), 1u) << event;
        return r.back()["args"][0];
    }
    World world;
};

TEST_F(ServerLoggerTest, OpensItsSessionWhenConnectedAndKeepsTheToken) {
    NodeSocketServer server;
    log::Capture logs;
    Start(server);
    Json init = Arrived(server, "init_session");
    EXPECT_EQ(KeysOf(init), (std::vector<std::string>{"accessToken", "platform", "version", "timeZone",
                                                      "advertId", "remoteConfigId", "launchCount",
                                                      "packageName", "appId", "properties"}));
    // This world starts with empty storage, so there is no token to offer yet. A later connection
    // sends the one that was kept.
    EXPECT_EQ(init["accessToken"], "");
    EXPECT_EQ(init["platform"], 4);
    EXPECT_EQ(init["version"], 7);
    EXPECT_FALSE(init["timeZone"].get<std::string>().empty());
    EXPECT_EQ(init["launchCount"], 1);  // this launch counted
    EXPECT_EQ(init["remoteConfigId"], 0);
    EXPECT_EQ(init["packageName"], message::kPackageName);
    EXPECT_EQ(init["appId"], 1);
    EXPECT_EQ(init["properties"].dump(), R"(["level","country"])");
    // Only a reconnection carries a session in its query; the test with the restarted server
    // checks that side.
    EXPECT_FALSE(server.Reports("connection")[0]["query"].contains("session"));

    server.Command(
        {{"cmd", "emit"},
         {"event", "init_session"},
         {"args",
          Json::array({Json::object(
              {{"accessToken", "tok-SECRET-1"},
               {"userInfo",
                {{"id", "u7"}, {"rank", 3}, {"country", "FR"}, {"properties", {{"level", "9"}}}}}})})}});
    // The reply arrives some steps after the command, so the stored token is the signal that it
    // was handled. The user fields checked next come from the same reply.
    ASSERT_TRUE(Until([&] { return LoadRankSession(world).AccessToken == "tok-SECRET-1"; }));
    EXPECT_EQ(LoadRankSession(world).UserInfo.id, "u7");
    EXPECT_EQ(LoadRankSession(world).UserInfo.properties.at("level"), "9");
    EXPECT_TRUE(logs.Contains("OnInitSession: "));
    // The reply is logged with its user record but without the token, so the log stays useful
    // while the SECRET check at the end still holds.
    EXPECT_TRUE(logs.Contains("\"u7\""));

    // The play session: its reply names the session id, which is kept and not logged either.
    ServerLogger::Instance()->AddGameSession({3, 1});
    // Actions add up over calls until they are sent: {3, 1} followed by {2} leaves as the single
    // list [3,1,2].
    ServerLogger::Instance()->AddGameSession({2});
    // Pausing the application is what sends the play session, so both calls above must come before
    // it.
    world.SendApplicationPause(true);
    Json game = Arrived(server, "game_session");
    EXPECT_EQ(KeysOf(game), (std::vector<std::string>{"sessionTime", "launchCount", "sessionId", "actions"}));
    EXPECT_GT(game["sessionTime"].get<double>(), 0.0);
    EXPECT_EQ(game["launchCount"], 1);
    // The id is empty because the server has not named one yet; its reply below supplies it.
    EXPECT_EQ(game["sessionId"], "");
    EXPECT_EQ(game["actions"].dump(), "[3,1,2]");
    server.Command(
        {{"cmd", "emit"}, {"event", "game_session"}, {"args", Json::array({{{"id", "gs-SECRET-9"}}})}});
    ASSERT_TRUE(Until([&] { return ServerLogger::Instance()->sessionId == "gs-SECRET-9"; }));
    EXPECT_TRUE(logs.Contains("ServerLogger: OnGameSession"));

    // The token and the play session id both contain this word, so one search covers both. It
    // comes last so that it sees the log lines of both replies.
    EXPECT_FALSE(logs.Contains("SECRET"));
    // The connection's own id must stay out of the log too, because the client presents it as its
    // session when it reconnects.
    EXPECT_FALSE(logs.Contains(server.Reports("connection")[0]["id"].get<std::string>()));
}

TEST_F(ServerLoggerTest, EveryRequestArrivesUnderItsEventWithItsKeysInOrder) {
    NodeSocketServer server;
    ServerLogger* logger = Start(server);
    ASSERT_TRUE(Until([&] { return logger->IsConnected(); }));
    logger->GetLeaderBoard(2, 0, 9, {"level"});
    logger->GetMyRank(2, 3, 4, {});
    logger->FetchRank(5, "u-1");
    logger->GetRangeBoard(6, 10.5, true, 99, false, 1, 20, {"a", "b"});
    logger->GetUserInfo("u-2", {"country"});
    // The overload with one argument sends only key values and leaves the properties list empty,
    // while the next call fills both. The two records are compared further down.
    logger->UpdateProperty({{"level", "12"}, {"name", "Rex & co"}});
    logger->UpdateProperty({"level"}, {{"k", "v"}});

    struct Case {
        const char* event;
        std::vector<std::string> keys;
        const char* json;
    };
    // The records are compared as text, which also fixes the order of the keys, as Json keeps
    // insertion order. The separate key list makes a wrong or missing key easier to spot in a
    // failure.
    const Case cases[] = {
        {"leader_board",
         {"leaderBoardId", "from", "to", "properties"},
         R"({"leaderBoardId":2,"from":0,"to":9,"properties":["level"]})"},
        {"my_rank",
         {"leaderBoardId", "above", "below", "properties"},
         R"({"leaderBoardId":2,"above":3,"below":4,"properties":[]})"},
        {"fetch_rank", {"leaderBoardId", "userId"}, R"({"leaderBoardId":5,"userId":"u-1"})"},
        {"range_board",
         {"leaderBoardId", "startScore", "startScoreInclusive", "endScore", "endScoreInclusive", "offset",
          "count", "properties"},
         R"({"leaderBoardId":6,"startScore":10.5,"startScoreInclusive":true,"endScore":99,"endScoreInclusive":false,"offset":1,"count":20,"properties":["a","b"]})"},
        {"user_info", {"userId", "properties"}, R"({"userId":"u-2","properties":["country"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Json got = Arrived(server, c.event);
        EXPECT_EQ(KeysOf(got), c.keys);
        EXPECT_EQ(got.dump(), c.json);
    }
    // This event arrives twice, and Arrived would hand back only the latest, so both reports are
    // awaited and read by index in the order of the calls.
    ASSERT_TRUE(Until([&] { return server.Reports("event", "update_property").size() == 2; }));
    auto updates = server.Reports("event", "update_property");
    EXPECT_EQ(updates[0]["args"][0].dump(),
              R"({"keyValues":{"level":"12","name":"Rex & co"},"properties":[]})");
    EXPECT_EQ(updates[1]["args"][0].dump(), R"({"keyValues":{"k":"v"},"properties":["level"]})");
}

TEST_F(ServerLoggerTest, EveryReplyReachesItsListenersAndABrokenOneIsDropped) {
    NodeSocketServer server;
    ServerLogger* logger = Start(server);
    std::vector<std::string> heard;
    logger->OnLeaderBoard.push_back([&](const message::SCLeaderBoard& m) {
        // Reads the second user, whose record is sent below without a rank or properties, so this
        // also shows that absent keys do not get a reply dropped.
        heard.push_back("leader_board " + m.userInfos.at(1).country + " " + std::to_string(m.leaderBoardId));
    });
    logger->OnMyRank.push_back(
        [&](const message::SCMyRank& m) { heard.push_back("my_rank " + m.userInfos.at(0).id); });
    logger->OnRangeBoard.push_back([&](const message::SCRangeBoard& m) {
        heard.push_back("range_board " + std::to_string(m.offset) + "+" + std::to_string(m.count));
    });
    logger->OnRankNotify.push_back([&](const message::SCRankNotify& m) {
        // The rank sent for this field is 5000000000, which does not fit in 32 bits, so a narrower
        // field would show up as a different number in the text.
        heard.push_back("rank_notify " + std::to_string(m.rankAboveTo) + " " + m.above.id + " " + m.below.id);
    });
    logger->OnUpdateRank.push_back([&](const message::SCUpdateRank& m) {
        heard.push_back("update_rank " + std::to_string(m.rank) + "/" + std::to_string(m.total));
    });
    logger->OnUserInfo.push_back([&](const message::SCUserInfo& m) {
        heard.push_back("user_info " + m.userId + " " + m.userInfo.properties.at("level"));
    });
    ASSERT_TRUE(Until([&] { return logger->IsConnected(); }));

    log::Capture logs;
    auto emit = [&](const char* event, Json arg) {
        server.Command({{"cmd", "emit"}, {"event", event}, {"args", Json::array({std::move(arg)})}});
    };
    Json user = {{"id", "a"}, {"rank", 1}, {"country", "VN"}, {"properties", Json::object()}};
    // The two broken replies go first. Events keep their order, so once the six good ones have
    // been heard these have been dealt with as well, and a listener wrongly called for them would
    // have put its text at the front of the list.
    emit("my_rank", {{"userInfos", "not a list"}, {"leaderBoardId", 1}});  // dropped
    emit("update_rank", {{"rank", 1.5}});                                  // dropped
    emit("leader_board", {{"userInfos", {user, {{"id", "b"}, {"country", "FR"}}}}, {"leaderBoardId", 4}});
    emit("my_rank", {{"userInfos", {user}}, {"leaderBoardId", 1}, {"extra", true}});  // unknown keys are fine
    emit("range_board", {{"userInfos", Json::array()}, {"leaderBoardId", 1}, {"offset", 10}, {"count", 5}});
    emit("rank_notify", {{"rankBelowFrom", 1},
                         {"rankBelowTo", 2},
                         {"below", {{"id", "lo"}}},
                         {"above", {{"id", "hi"}}},
                         {"rankAboveFrom", 3},
                         {"rankAboveTo", 5000000000LL},
                         {"leaderBoardId", 1}});
    emit("update_rank", {{"id", "x"}, {"rank", 7}, {"total", 70}, {"leaderBoardId", 1}});
    emit("user_info", {{"userInfo", {{"id", "u"}, {"properties", {{"level", "8"}}}}}, {"userId", "u"}});
    ASSERT_TRUE(Until([&] { return heard.size() == 6; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"leader_board FR 4", "my_rank a", "range_board 10+5",
                                               "rank_notify 5000000000 hi lo", "update_rank 7/70",
                                               "user_info u 8"}));
    // A dropped reply leaves a line naming the event and the field at fault, which is the only
    // trace of it, as its listeners are not called.
    EXPECT_TRUE(logs.Contains("dropped \"my_rank\": \"userInfos\" is not a list of user records"));
    EXPECT_TRUE(logs.Contains("dropped \"update_rank\": \"rank\" is not a whole number"));
    EXPECT_TRUE(logs.Contains("ReceiveMyRank: {\"userInfos\":[{\"id\":\"a\""));
    EXPECT_TRUE(logs.Contains("ReceiveRankNotify: "));
}

TEST_F(ServerLoggerTest, ForwardsAnalyticsEventsAndDropsTheMalformedOnes) {
    NodeSocketServer server;
    ServerLogger* logger = Start(server);
    ASSERT_TRUE(Until([&] { return logger->IsConnected(); }));
    log::Capture logs;
    using P = EventParams;
    // Parameters are a flat list of key and value in turn. The first four calls break its rules:
    // no pairs at all, a key without a value, the reserved key "event", and a key given twice.
    // Only the two calls after them may reach the server.
    logger->Log("none", {});
    logger->Log("odd", P{std::string("a")});
    logger->Log("named_event", P{std::string("event"), std::string("x")});
    logger->Log("twice", P{std::string("a"), 1, std::string("a"), 2});
    logger->Log("play_game", P{std::string("level"), 12, std::string("won"), true, std::string("ratio"), 0.25,
                               std::string("name"), std::string("Rex é")});
    logger->LogAdRevenue("max", 0.0125, "USD",
                         P{std::string("placement"), std::string("UI_LGameOver_BtRevive")});
    ASSERT_TRUE(Until([&] { return server.Reports("event", "log").size() == 2; }));
    // Steps on for a while after the second record has arrived, so that an extra one still on its
    // way would be counted below.
    PollFor(0.2, [&] { world.Step(0.005f); });
    auto logs2 = server.Reports("event", "log");
    ASSERT_EQ(logs2.size(), 2u);
    // Values of every type arrive as text, so 12 becomes "12" and true becomes "true". The event's
    // name is added as the last key, which is why callers may not use "event" themselves.
    EXPECT_EQ(logs2[0]["args"][0].dump(),
              R"({"level":"12","won":"true","ratio":"0.25","name":"Rex é","event":"play_game"})");
    // Source, revenue and currency come ahead of the caller's own pairs, and the event name is
    // fixed to ad_revenue.
    EXPECT_EQ(
        logs2[1]["args"][0].dump(),
        R"({"source":"max","revenue":"0.0125","currency":"USD","placement":"UI_LGameOver_BtRevive","event":"ad_revenue"})");
    EXPECT_TRUE(logs.Contains("\"event\" is reserved"));
    EXPECT_TRUE(logs.Contains("\"a\" is given twice"));
}

TEST_F(ServerLoggerTest, AfterTheServerComesBackTheSessionIsOpenedOnceWithTheKeptTokenAndSession) {
    NodeSocketServer server;
    ServerLogger* logger = Start(server);
    Arrived(server, "init_session");
    server.Command(
        {{"cmd", "emit"}, {"event", "init_session"}, {"args", Json::array({{{"accessToken", "tok-2"}}})}});
    ASSERT_TRUE(Until([&] { return LoadRankSession(world).AccessToken == "tok-2"; }));
    // The first connection's id is kept here to compare with the session that the second
    // connection presents.
    std::string firstId = server.Reports("connection")[0]["id"];

    server.Kill();
    // The client has to notice the loss before the next line logs. Otherwise the event might still
    // be written to the dying connection instead of being held back.
    ASSERT_TRUE(Until([&] { return !logger->IsConnected(); }));
    logger->Log("while_away", EventParams{std::string("k"), std::string("v")});
    server.Restart();
    // (The reports of both servers are kept, in order.)
    ASSERT_TRUE(
        Until([&] { return server.Reports("event", "init_session").size() == 2 && logger->IsConnected(); }));
    // Gives a second init_session on the new connection time to arrive, so the count of two below
    // means that no duplicate was sent.
    PollFor(0.3, [&] { world.Step(0.005f); });
    auto inits = server.Reports("event", "init_session");
    ASSERT_EQ(inits.size(), 2u);  // once per connection, though both connect and reconnect are told
    EXPECT_EQ(inits[1]["args"][0]["accessToken"], "tok-2");
    EXPECT_EQ(server.Reports("connection").back()["query"]["session"], firstId);
    // The event logged while the server was down was held and delivered after the reconnection,
    // and it is the first log record either server received.
    EXPECT_EQ(server.Reports("event", "log").at(0)["args"][0]["event"], "while_away");
}

// An outside object's handlers: told while registered, registered once however often it asks, and
// silent once unregistered.
struct RankWatcher {
    std::vector<std::string> heard;
    void ReceiveUpdateRank(const message::SCUpdateRank& m) {
        heard.push_back("rank " + std::to_string(m.rank));
    }
    void OnConnection(Tovra::ConnectionEvents e) {
        heard.push_back("life " + std::to_string(static_cast<int>(e)));
    }
    // The logger hands over a list and the object names its handlers in it. On gets no event name,
    // so the handler's message type decides which event it hears: SCUpdateRank stands for
    // update_rank.
    void SocketHandlers(Tovra::SocketHandlerList<RankWatcher>& list) {
        list.On(&RankWatcher::ReceiveUpdateRank);
        list.OnConnection(&RankWatcher::OnConnection);
    }
};

TEST_F(ServerLoggerTest, RegisteredObjectsHearTheirEventsUntilUnregistered) {
    NodeSocketServer server;
    ServerLogger* logger = Start(server);
    world.Step(0.005f);  // the connection exists from the first frame on
    RankWatcher watcher;
    logger->Register(&watcher);
    // The second registration must change nothing. If it added the handlers again, each entry
    // would be heard twice and the exact list below would differ.
    logger->Register(&watcher);
    ASSERT_TRUE(Until([&] { return logger->IsConnected(); }));
    auto rank = [&](int r) {
        server.Command({{"cmd", "emit"}, {"event", "update_rank"}, {"args", Json::array({{{"rank", r}}})}});
    };
    rank(5);
    ASSERT_TRUE(Until([&] { return watcher.heard.size() == 2; }));
    EXPECT_EQ(watcher.heard, (std::vector<std::string>{"life 0", "rank 5"}));

    // The logger holds a plain pointer and the world outlives this local watcher, so the watcher
    // has to be unregistered before it goes out of scope.
    logger->UnRegister(&watcher);
    EXPECT_FALSE(logger->callbacks.contains(&watcher));
    // Sends one event of each kind the watcher used to hear, a rank and a change of the
    // connection. Waiting for the connection to drop shows that the client has handled the loss,
    // yet the list stays at two entries.
    rank(6);
    server.Command({{"cmd", "disconnect"}});
    ASSERT_TRUE(Until([&] { return !logger->IsConnected(); }));
    EXPECT_EQ(watcher.heard.size(), 2u);
}

TEST_F(ServerLoggerTest, TheTokenAndTheLaunchCountOutliveTheProcessEnciphered) {
    TempDir dir;
    NodeSocketServer server;
    // Each call stands for one run of the program: a new world over the same preference file,
    // destroyed at the end. A failed ASSERT inside the body leaves only the body, so the checks of
    // the stored keys still run.
    auto process = [&](const std::function<void(World&)>& body) {
        World w;
        PreferenceStore& store = w.Emplace<PreferenceStore>(dir.File("prefs.db"));
        // Both runs need the same passphrase, set before the client starts, or the second could
        // not read what the first one stored.
        w.Get<Tovra::TovraConfig>().prefPassphrase = "Qm5tSgK3vGr6DxX4kBw3";
        Start(server, w);
        body(w);
        // Looks at the raw store: neither the plain name of the preference nor the token may be
        // readable in it.
        for (const std::string& key : store.Keys()) {
            EXPECT_EQ(key.find("remote_pref"), std::string::npos);
            EXPECT_EQ(store.GetString(key).find("tok-KEPT"), std::string::npos);
        }
    };
    process([&](World& w) {
        ASSERT_TRUE(Until(w, [&] { return server.Reports("event", "init_session").size() == 1; }));
        server.Command({{"cmd", "emit"},
                        {"event", "init_session"},
                        {"args", Json::array({{{"accessToken", "tok-KEPT"}}})}});
        ASSERT_TRUE(Until(w, [&] { return LoadRankSession(w).AccessToken == "tok-KEPT"; }));
    });
    process([&](World& w) {
        // One server serves both runs and its reports add up, so the second run waits for two
        // records and reads the one at index 1.
        ASSERT_TRUE(Until(w, [&] { return server.Reports("event", "init_session").size() == 2; }));
        Json init = server.Reports("event", "init_session")[1]["args"][0];
        EXPECT_EQ(init["accessToken"], "tok-KEPT");
        // The first run stored a count of 1 and this launch adds one to it.
        EXPECT_EQ(init["launchCount"], 2);
    });
}

TEST_F(ServerLoggerTest, HearsEveryEventOfTheAnalyticsFanOutWhileItLives) {
    NodeSocketServer server;
    Tovra::TovraLogger& fanOut = Tovra::TovraLogger::Init(world);
    ServerLogger* logger = Start(server);
    fanOut.AddLogger(logger);
    ASSERT_TRUE(Until([&] { return logger->IsConnected(); }));
    // Logs through the world's analytics interface and not on the logger itself, so the record can
    // only arrive by way of the fan-out.
    world.Get<IAnalytics>().Log("open_screen", EventParams{std::string("screen"), std::string("LMainMenu")});
    Json record = Arrived(server, "log");
    EXPECT_EQ(record.dump(), R"({"screen":"LMainMenu","event":"open_screen"})");

    GameObject::Destroy(logger->gameObject());
    world.Step(0.005f);
    // The logger must leave the list when its object is destroyed, or the next event would be
    // passed to an object that no longer exists.
    EXPECT_TRUE(fanOut.loggers().empty());
    world.Get<IAnalytics>().Log("after", EventParams{std::string("k"), std::string("v")});  // reaches nobody
    EXPECT_EQ(ServerLogger::Instance(), nullptr);
}

TEST_F(ServerLoggerTest, OffWithoutAnAddress) {
    // The fixture's Start, which sets the address, is not used here, so the config still has none.
    EXPECT_EQ(ServerLogger::CreateIfConfigured(world), nullptr);
    // A connection object without an address does nothing and sends nothing.
    auto* logger = world.CreateObject("ServerLogger")->AddComponent<ServerLogger>();
    log::Capture logs;
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(logger->socketManager, nullptr);
    // Events, requests and a pause must all be harmless without a connection, as game code makes
    // these calls whether or not the service is configured.
    logger->Log("e", EventParams{std::string("a"), 1});
    logger->GetMyRank(1, 1, 1, {});
    world.SendApplicationPause(true);
    EXPECT_FALSE(logger->IsConnected());
    // The launch is counted even with no address to connect to, and only once over two steps and a
    // pause.
    EXPECT_EQ(LoadRankSession(world).LaunchCount, 1);
}

}  // namespace
}  // namespace zavrik::testing
