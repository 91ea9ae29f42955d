// The event-log client against a real local service: what arrives there, in what order, and how the
// client rides out failures, redirects and the switch-off.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "eventlog/EventLogRig.h"
#include "eventlog/EventLogService.h"
#include "publisher/AppUtils.h"

namespace zavrik::test {
namespace {

using namespace zavrik::Tovra;

// Names({0, 2}) gives "e0", "e2", matching the names the tests build when they log in a loop.
std::vector<std::string> Names(std::initializer_list<int> ids) {
    std::vector<std::string> out;
    for (int i : ids) out.push_back("e" + std::to_string(i));
    return out;
}

// Covers three starting points: no stored id, an empty one, which counts as none, and an earlier
// one that must be kept. The service is shared by the cases, so its arrivals add up and the latest
// start is the one to look at.
TEST(TovraLogTest, SessionStartNamesAPersistentClientId) {
    EventLogService service;
    struct Case {
        const char* stored;  // nullptr = no key at all
        bool reused;
    };
    for (Case c : {Case{nullptr, false}, Case{"", false}, Case{"keptfromanearlierrun0000", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "<no key>");
        std::string id;
        {
            // Each case gets its own world, and with it an empty in-memory preference store, so no
            // id leaks from one case to the next.
            EventLogRig rig(service.BaseUrl());
            AppUtils::SetVersionText("1.7");
            // The id has to be stored before Start, since the client settles its id while
            // starting.
            if (c.stored) rig.prefs().SetString(TovraLog::CLIENT_ID, c.stored);
            TovraLog& client = rig.Start();
            ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));
            id = client.clientId;
            // A new id must be written back, or the next run would count as another installation.
            EXPECT_EQ(rig.prefs().GetString(TovraLog::CLIENT_ID), id);
        }
        if (c.reused) {
            EXPECT_EQ(id, c.stored);
        } else {
            ASSERT_EQ(id.size(), size_t(TovraLog::CLIENT_ID_LENGTH));
            EXPECT_TRUE(std::all_of(id.begin(), id.end(),
                                    [](char ch) { return TovraLog::CHARS.find(ch) != std::string::npos; }));
        }
        auto starts = service.Arrivals("session_start");
        ASSERT_FALSE(starts.empty());
        // The whole address is compared, so the order of the parts counts: token, client id, then
        // the query. For the version text "1.7" the query carries the integer 7, marked "_i".
        EXPECT_EQ(starts.back().target, "/log/v1/session_start/tok/" + id + "?version=_i7&platform=_i4");
    }
    // Two installations never share an id, although every world's generator has the same seed.
    EXPECT_NE(TovraLog::NewClientId(), TovraLog::NewClientId());
}

TEST(TovraLogTest, EventsBeforeTheSessionWaitAndArriveInOrder) {
    EventLogService service;
    // A garbage body, a server error, an acceptance without a session id and an unknown status all
    // count as no reply; then the session starts.
    const std::vector<EventLogService::Answer> answers{
        EventLogService::Reply("<html>busy</html>"), EventLogService::Reply("", 503),
        EventLogService::Reply(R"({"status":0})"), EventLogService::Reply(R"({"status":7,"sessionId":"x"})"),
        EventLogService::Reply(R"({"status":0,"sessionId":"s-1"})")};
    // Atomic because the answer runs on the server's thread while the test resets the counter
    // further down.
    std::atomic<size_t> starts = 0;
    service.SetAnswer("session_start", [&](const EventLogService::Arrival& a, httplib::Response& res) {
        // Start number n gets answer n, and the last answer repeats: a counter of 4 or more always
        // picks index 4, the good reply.
        answers[std::min(starts++, answers.size() - 1)](a, res);
    });
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    for (int i = 0; i < 5; ++i) TovraLog::Log("e" + std::to_string(i), LogParams{"n", int32_t(i)});
    // No frame has run yet, so the five events can only be in the queue.
    EXPECT_EQ(client.pendingRequests.size(), 5u);

    rig.Run(29);
    EXPECT_EQ(service.Count("session_start"), 1u) << "a failed start waits 30 s of game time";
    EXPECT_EQ(service.Count("log"), 0u) << "nothing is sent before the session";
    // 29 + 2 = 31 s of game time, just past the 30 s wait, so exactly one retry is due.
    rig.Run(2);
    EXPECT_EQ(service.Count("session_start"), 2u);
    // Starts fall at about 0, 30, 60, 90 and 120 s. The fifth succeeds, and 31 s have passed
    // already, so a limit of 100 more leaves room for it.
    ASSERT_TRUE(rig.RunUntil([&] { return service.Count("log") == 5; }, 100));
    EXPECT_EQ(service.Count("session_start"), 5u);
    EXPECT_EQ(service.EventNames(), Names({0, 1, 2, 3, 4}));
    EXPECT_EQ(service.Arrivals("log")[3].Param("n"), "_i3");
    EXPECT_TRUE(client.pendingRequests.empty());

    // A paused game pauses the retries with it.
    starts = 0;
    // Without a session id the client is back to needing a start; the counter reset above makes
    // the bad answers come round again.
    client.sessionId.clear();
    client.SessionStart();  // garbage again: the retry is due in 30 s of game time
    rig.Run(1);
    // Run still steps 240 frames below, but with a time scale of 0 they add nothing to the game
    // time the retry waits in.
    rig.world.time().timeScale = 0;
    rig.Run(60);
    // Five starts from the first part plus the one made by hand; the paused minute added none.
    EXPECT_EQ(service.Count("session_start"), 6u);
    rig.world.time().timeScale = 1;
    // With the 1 s before the pause this makes 32 s of running time, enough for one retry but not
    // for two.
    rig.Run(31);
    EXPECT_EQ(service.Count("session_start"), 7u);
}

TEST(TovraLogTest, ARedirectMovesTheClientAndWhatItQueued) {
    EventLogService first, second;
    // Status 1 with a baseUrl means "ask there instead". The second service is already listening,
    // so its port can be put into the reply.
    first.SetAnswer("session_start",
                    EventLogService::Reply(R"({"status":1,"baseUrl":")" + second.BaseUrl() + R"("})"));
    EventLogRig rig(first.BaseUrl());
    TovraLog::Init();
    TovraLog::Log("e0", LogParams{});  // queued before the session
    // "e0" was queued while the first address was in force, yet it must go to the second, so the
    // address is settled when an entry is sent and not when it is logged.
    ASSERT_TRUE(rig.RunUntil([&] { return second.Count("log") == 1; }, 5));
    TovraLog::Log("e1", LogParams{});
    ASSERT_TRUE(rig.RunUntil([&] { return second.Count("log") == 2; }, 5));
    EXPECT_EQ(second.EventNames(), Names({0, 1}));
    EXPECT_EQ(first.Count("session_start"), 1u);
    EXPECT_EQ(first.Count("log"), 0u);

    // A service that keeps redirecting to itself is asked a few times, then again after the wait.
    EventLogService loop;
    loop.SetAnswer("session_start",
                   EventLogService::Reply(R"({"status":1,"baseUrl":")" + loop.BaseUrl() + R"("})"));
    TovraLog* client = TovraLog::Instance();
    client->sessionId.clear();
    // The client is pointed at the loop by hand; the session id is cleared first so that a new
    // start makes sense.
    client->baseUrl = loop.BaseUrl();
    client->SessionStart();
    rig.Run(10);
    // The first request plus kMaxRedirects followed ones. The run of 10 s is shorter than the 30 s
    // wait, so no second round is mixed in.
    EXPECT_EQ(loop.Count("session_start"), size_t(TovraLog::kMaxRedirects + 1));
    // 10 + 25 = 35 s passes the wait once, which gives a second full round and doubles the count.
    rig.Run(25);
    EXPECT_EQ(loop.Count("session_start"), size_t(2 * (TovraLog::kMaxRedirects + 1)));

    // An address that is not a web address is not followed.
    EventLogService odd;
    odd.SetAnswer("session_start", EventLogService::Reply(R"({"status":1,"baseUrl":"file:///etc/passwd"})"));
    client->sessionId.clear();
    client->baseUrl = odd.BaseUrl();
    rig.Run(31);  // lets the loop's pending retry pass
    // The pending retry may already have asked this service, so the check below counts from here
    // and not from zero.
    const size_t before = odd.Count("session_start");
    client->SessionStart();
    rig.Run(10);
    EXPECT_EQ(odd.Count("session_start"), before + 1);
    // A refused redirect must leave the old address in place, or later retries would go nowhere.
    EXPECT_EQ(client->baseUrl, odd.BaseUrl());
}

// Status 2 switches event logging off, whether it comes with the session start or with an event's
// reply. The loop runs both, each with its own service and client.
TEST(TovraLogTest, TheServiceSwitchesLoggingOffButPropertySetsStillGo) {
    for (bool atSessionStart : {true, false}) {
        SCOPED_TRACE(atSessionStart ? "at the session start" : "in an event's reply");
        EventLogService service;
        service.SetAnswer(atSessionStart ? "session_start" : "log",
                          EventLogService::Reply(R"({"status":2,"message":"off"})"));
        EventLogRig rig(service.BaseUrl());
        log::Capture lines;
        TovraLog& client = rig.Start();
        rig.Run(1);
        // In this round the session starts normally, so an event has to be sent before the service
        // can answer "off".
        if (!atSessionStart) {
            TovraLog::Log("first", LogParams{});
            rig.Run(1);
        }
        EXPECT_TRUE(client.disableLog);
        EXPECT_TRUE(lines.Contains("Tovra log disabled"));
        // Zero events in the first round and one in the second, hence a baseline instead of a
        // fixed number.
        const size_t events = service.Count("log");
        TovraLog::Log("after", LogParams{});
        // 60 s is twice the wait after a failed start, so a client that took the "off" reply for a
        // failure would show up as extra session starts.
        rig.Run(60);
        EXPECT_EQ(service.Count("log"), events);
        EXPECT_EQ(service.Count("session_start"), 1u);
        // Checked only where the session did start, because the other round never received a
        // session id.
        if (!atSessionStart) {
            TovraLog::SetProperties(LogParams{"level", int32_t(4)});
            ASSERT_TRUE(rig.RunUntil([&] { return service.Count("set") == 1; }, 5));
            EXPECT_EQ(service.Arrivals("set")[0].target, "/log/v1/set/tok/" + client.clientId + "?level=_i4");
        }
    }
}

TEST(TovraLogTest, EveryValueArrivesIntact) {
    EventLogService service;
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));

    // Each of these signs has a meaning in a URL or its query; one left unescaped would split or
    // cut the value.
    const std::string awkward = "a&b=c#d/e f?g+h%";
    const std::string foreign = "Zavrík — 日本語";
    // Names and values alternate, and the C++ type of a value picks its mark on the wire: int32_t
    // gives "_i", float "_f", a vector a capital letter. Plain strings carry no mark. The explicit
    // casts therefore matter.
    TovraLog::Log("shop", LogParams{"text",    awkward,
                                    "foreign", foreign,
                                    "i",       int32_t(3),
                                    "f",       2.5f,
                                    "b",       true,
                                    "l",       int64_t(1) << 40,
                                    "d",       1e20,
                                    "dup",     int32_t(1),
                                    "ints",    std::vector<int32_t>{1, -2},
                                    "words",   std::vector<std::string>{"a b", foreign},
                                    "none",    std::vector<bool>{},
                                    "dup",     int32_t(2)});
    TovraLog::Log("plain", LogParams{});
    TovraLog::Log("odd name/with?marks", LogParams{});
    ASSERT_TRUE(rig.RunUntil([&] { return service.Count("log") == 3; }, 5));

    EXPECT_EQ(service.EventNames(), (std::vector<std::string>{"shop", "plain", "odd name/with?marks"}));
    std::map<std::string, EventLogService::Arrival> events;
    // Keyed by the decoded event name, so the three events can be looked up whatever their order.
    for (auto& a : service.Arrivals("log")) events[a.name] = a;
    const auto& shop = events["shop"];
    EXPECT_EQ(shop.Param("text"), awkward);
    EXPECT_EQ(shop.Param("foreign"), foreign);
    EXPECT_EQ(shop.Param("i"), "_i3");
    EXPECT_EQ(shop.Param("f"), "_f2.5");
    EXPECT_EQ(shop.Param("b"), "_bTrue");
    // 2 to the power of 40 does not fit 32 bits, so a value narrowed on the way would arrive as
    // something else.
    EXPECT_EQ(shop.Param("l"), "_l1099511627776");
    EXPECT_EQ(shop.Param("d"), "_d1e+20");
    // Vector elements are joined with ";" after a single mark.
    EXPECT_EQ(shop.Param("ints"), "_I1;-2");
    EXPECT_EQ(shop.Param("words"), "_Sa b;" + foreign);
    // An empty vector still arrives, as the bare mark, so it can be told from a parameter that was
    // not sent.
    EXPECT_EQ(shop.Param("none"), "_B");
    // A repeated name keeps its first place and takes the last value.
    EXPECT_EQ(shop.Param("dup"), "_i2");
    // The parsed parameters hide the escaping and the order, so both are checked on the raw query.
    const std::string query = shop.target.substr(shop.target.find('?') + 1);
    // In the query a space becomes "+", which is why a real plus sign has to travel as %2B.
    EXPECT_TRUE(query.starts_with("text=a%26b%3Dc%23d%2Fe+f%3Fg%2Bh%25&foreign=")) << query;
    // "dup" stands between "d" and "ints", where it was first given, but holds 2, the later value.
    // The ";" separators stay unescaped.
    EXPECT_NE(query.find("&dup=_i2&ints=_I1;-2&words=_Sa+b;"), std::string::npos) << query;

    // Without parameters there is no trailing "?".
    EXPECT_EQ(events["plain"].target, "/log/v1/log/tok/" + client.clientId + "/plain");
    // Checked first because the map's operator[] would add an empty arrival for a missing name.
    ASSERT_EQ(events.count("odd name/with?marks"), 1u);
    // In the path a space must be %20, since "+" stands for a space only in a query, and the slash
    // is escaped so that the name stays one segment.
    EXPECT_EQ(events["odd name/with?marks"].target,
              "/log/v1/log/tok/" + client.clientId + "/odd%20name%2Fwith%3Fmarks");
}

TEST(TovraLogTest, AnEntryThatFailsSixTimesIsDroppedAndTheNextGoesAtOnce) {
    EventLogService service;
    service.SetAnswer("log", [](const EventLogService::Arrival& a, httplib::Response& res) {
        if (a.name == "bad")
            res.status = 500;
        else
            res.set_content(R"({"status":0})", "application/json");
    });
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));
    log::Capture lines;
    TovraLog::Log("bad", LogParams{});
    rig.Run(0.25);  // the direct send fails and the entry joins the queue
    TovraLog::Log("good", LogParams{});
    // Tries: the direct send, then five from the queue, 10 + 20 + 40 + 80 s of game time apart.
    rig.Run(149);
    // The waits add up to 10 + 20 + 40 + 80 = 150 s, so after 149 s five tries are made and the
    // sixth is about to come. "good" is still held behind "bad", which keeps the order.
    EXPECT_EQ(service.EventNames(), std::vector<std::string>(5, "bad"));
    // Two seconds cover the sixth try and, right after it, "good": the next entry does not inherit
    // the long wait of the dropped one.
    ASSERT_TRUE(rig.RunUntil([&] { return service.Count("log") == 7; }, 2));
    std::vector<std::string> expected(6, "bad");
    expected.push_back("good");
    EXPECT_EQ(service.EventNames(), expected);
    EXPECT_TRUE(client.pendingRequests.empty());
    EXPECT_TRUE(lines.Contains("dropped after 6 tries"));
}

// The service is away for a minute of game time while the game keeps logging; afterwards every
// event arrives once, in the order it was logged.
TEST(TovraLogTest, TheQueueOutlastsAMinuteWithoutTheServiceAndDrainsInOrder) {
    EventLogService service;
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));
    for (int i = 0; i < 3; ++i) TovraLog::Log("e" + std::to_string(i), LogParams{"n", int32_t(i)});
    rig.Run(1);
    ASSERT_EQ(service.Count("log"), 3u);

    // Read before Stop, because port() gives 0 once the server is gone. The client keeps the old
    // address, so the service must return on the same port.
    const int port = service.port();
    service.Stop();
    // Ten events, 6 s apart, make the minute. The oldest is tried directly and then at about 0, 10
    // and 30 s, four tries in all, so it is still short of the six that would drop it.
    for (int i = 3; i < 13; ++i) {
        TovraLog::Log("e" + std::to_string(i), LogParams{"n", int32_t(i)});
        rig.Run(6);
    }
    EXPECT_FALSE(client.pendingRequests.empty());
    service.Start(port);
    // An empty queue is not enough: processPending must be false too, so that "e13" is logged with
    // no queue work under way.
    ASSERT_TRUE(rig.RunUntil([&] { return client.pendingRequests.empty() && !client.processPending; }, 120));
    TovraLog::Log("e13", LogParams{"n", int32_t(13)});
    rig.Run(1);
    // The exact list rules out a lost, doubled or reordered event across the outage.
    EXPECT_EQ(service.EventNames(), Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(TovraLogTest, AStallPastTheTimeOutCountsAsNoReply) {
    EventLogService service;
    int starts = 0;
    service.SetAnswer("session_start", [&](const EventLogService::Arrival& a, httplib::Response& res) {
        // Only the first start stalls; the retry gets a proper session.
        if (++starts == 1)
            service.Stall(3000)(a, res);
        else
            res.set_content(R"({"status":0,"sessionId":"s-2"})", "application/json");
    });
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    // 0.3 s is far below the 3000 ms stall, so the client gives up long before the answer would
    // come.
    client.requestTimeoutSeconds = 0.3;
    TovraLog::Log("e0", LogParams{});
    // 40 s leaves room for the 30 s wait after the timed-out start, then the new session and the
    // queued event.
    ASSERT_TRUE(rig.RunUntil([&] { return service.Count("log") == 1; }, 40));
    EXPECT_EQ(service.Count("session_start"), 2u);
}

// The failing session start keeps events in the queue, where a limit of 3 meets five events: "e3"
// pushes out "e0" and "e4" pushes out "e1".
TEST(TovraLogTest, AFullQueueDropsTheOldestEntry) {
    EventLogService service;
    service.SetAnswer("session_start", EventLogService::Reply("", 500));
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();
    client.maxPendingRequests = 3;
    log::Capture lines;
    for (int i = 0; i < 5; ++i) TovraLog::Log("e" + std::to_string(i), LogParams{});
    EXPECT_EQ(client.pendingRequests.size(), 3u);
    EXPECT_TRUE(lines.Contains("the oldest is dropped"));
    service.SetAnswer("session_start", EventLogService::Reply(R"({"status":0,"sessionId":"s"})"));
    // The service now accepts starts, but the client asks again only after its 30 s wait, hence
    // the limit of 40.
    ASSERT_TRUE(rig.RunUntil([&] { return service.Count("log") == 3; }, 40));
    EXPECT_EQ(service.EventNames(), Names({2, 3, 4}));
}

TEST(TovraLogTest, PropertyReadsAskForTheirKeys) {
    EventLogService service;
    service.SetAnswer("get", EventLogService::Reply(R"({"status":0,"message":"","coins":7})"));
    EventLogRig rig(service.BaseUrl());
    TovraLog& client = rig.Start();

    std::vector<std::optional<GetPropertiesResponse>> replies;
    auto keep = [&](std::optional<GetPropertiesResponse> r) { replies.push_back(std::move(r)); };
    TovraLog::GetProperties(keep, {"coins"});  // before the session: answered at once
    // No frame has run since the call, so the answer came from inside GetProperties itself.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->status, 1);
    EXPECT_EQ(replies[0]->message, "Session null. Call Start first");

    ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));
    TovraLog::GetProperties(keep, {});  // no keys: no request, no answer
    TovraLog::GetProperties(keep, {"coins", "best run"});
    // Two replies in total: the one from before the session and this one. The call without keys
    // added none, and the request count below shows that it sent none either.
    ASSERT_TRUE(rig.RunUntil([&] { return replies.size() == 2; }, 5));
    ASSERT_TRUE(replies[1].has_value());
    EXPECT_EQ(replies[1]->status, 0);
    EXPECT_NE(replies[1]->body.find("\"coins\":7"), std::string::npos);
    ASSERT_EQ(service.Count("get"), 1u);
    // The keys travel as one string list, "_S" and then the keys joined with ";", escaped like
    // other query values.
    EXPECT_EQ(service.Arrivals("get")[0].target,
              "/log/v1/get/tok/" + client.clientId + "?keys=_Scoins;best+run");

    service.SetAnswer("get", EventLogService::Reply("not json"));
    TovraLog::GetProperties(keep, {"coins"});
    ASSERT_TRUE(rig.RunUntil([&] { return replies.size() == 3; }, 5));
    // An unreadable reply still calls back, with an empty optional, so callers must test it before
    // use.
    EXPECT_FALSE(replies[2].has_value());
}

// An empty address turns the client off as a whole: nothing is queued, sent or stored, while a
// property read still gets its local status 1 answer.
TEST(TovraLogTest, WithoutAnAddressTheClientIsOff) {
    EventLogService service;
    EventLogRig rig("");
    TovraLog& client = rig.Start();
    TovraLog::Log("e0", LogParams{"a", int32_t(1)});
    TovraLog::SetProperties(LogParams{"a", int32_t(1)});
    bool answered = false;
    // True only for a reply that holds a value with status 1; an empty optional would leave it
    // false.
    TovraLog::GetProperties([&](auto r) { answered = r && r->status == 1; }, {"a"});
    rig.Run(60);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(client.pendingRequests.empty());
    EXPECT_EQ(rig.http.InFlight(), 0u);
    // The client id is not created either, so a build without an address leaves no trace in the
    // preferences.
    EXPECT_FALSE(rig.prefs().HasKey(TovraLog::CLIENT_ID));
    EXPECT_TRUE(service.Arrivals().empty());
}

TEST(TovraLogTest, TheLogShowsRequestsOnlyInDemoModeAndNeverTheSession) {
    for (std::string token : {"demo", "live-key-123"}) {
        SCOPED_TRACE(token);
        EventLogService service;
        EventLogRig rig(service.BaseUrl(), token);
        // Installed before Start, so lines written during the session start are covered as well.
        log::Capture lines;
        TovraLog& client = rig.Start();
        ASSERT_TRUE(rig.RunUntil([&] { return !client.sessionId.empty(); }, 5));
        TovraLog::Log("e0", LogParams{});
        rig.Run(1);
        EXPECT_FALSE(lines.Contains("sess-7Qx"));
        // One check for both tokens: the request line must be there for "demo" and must be missing
        // for the other.
        EXPECT_EQ(lines.Contains("/log/" + token + "/" + client.clientId + "/e0"), token == "demo");
        // In demo mode the token is part of the logged address, so its absence can be required
        // only for the other token.
        if (token != "demo") {
            EXPECT_FALSE(lines.Contains(token));
        }
    }
}

}  // namespace
}  // namespace zavrik::test
