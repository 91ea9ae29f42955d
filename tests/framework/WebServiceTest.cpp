// The web-service client against a real server on 127.0.0.1: what arrives there, how each reply is
// classified, the popups, the outage window and the service switched off.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "FrameworkFixture.h"
#include "engine/DateTime.h"
#include "engine/net/HttpClient.h"
#include "framework/LPopup.h"
#include "framework/NimbWebServiceController.h"
#include "test_support/LocalHttpServer.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

using Status = NimbWebServiceStatus;

// One call of the listener. data is the payload handed on, while baseData is the body as the
// server sent it.
struct Event {
    std::string code;
    Status status;
    std::string data;
    std::string baseData;
};

// What the server saw of the last request.
struct Seen {
    std::string method, path, query, authorization, contentType, expect, body;
    // Kept apart from the value, because a missing header and an empty one both read as an empty
    // string.
    bool hadAuthorization = false;
    std::map<std::string, std::string> params;
};

// Two sides meet here. The server's handlers run on its own threads, while the test thread steps
// the world and receives the events. The mutex guards what both touch: seen, the request count and
// the reply to give.
struct WebServiceTest : FrameworkFixture {
    ManualClock clock;
    LocalHttpServer server;
    HttpClient& http = world.Emplace<HttpClient>();
    NimbWebServiceController ws{world};
    std::vector<Event> events;

    std::mutex mutex;
    Seen seen;
    int requests = 0;
    int replyStatus = 200;
    std::string replyBody = "ok";

    WebServiceTest() {
        world.Provide<IWallClock>(&clock);
        // Replies are handed over as the world steps; without this WaitForEvents would step in
        // vain until its time is up.
        http.PollEachFrame(world);
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++requests;
            // Starts from empty, so that nothing left from an earlier request can satisfy a check.
            seen = Seen{};
            seen.method = req.method;
            seen.path = req.path;
            for (auto& [k, v] : req.params) seen.params[k] = v;
            seen.hadAuthorization = req.has_header("Authorization");
            seen.authorization = req.get_header_value("Authorization");
            seen.contentType = req.get_header_value("Content-Type");
            seen.expect = req.get_header_value("Expect");
            seen.body = req.body;
            res.status = replyStatus;
            res.set_content(replyBody, "application/json");
        };
        // The two slow routes come before the catch-all, since the server takes the first pattern
        // that matches in order of registration. 3000 ms is well beyond the 1 s time-out that is
        // set where this route is used.
        server.http.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server.SleepInHandler(3000);
            res.set_content("late", "text/plain");
        });
        server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Half a second: slow, but inside the same time-out.
            server.SleepInHandler(500);
            res.set_content(R"({"error":0,"data":"late but fine"})", "application/json");
        });
        server.http.Get(".*", handler);
        server.http.Post(".*", handler);
        server.Start();
        ws.domain = server.Url("/v1");
        // Entries that start with a slash are appended to the domain; the ones built with
        // server.Url are whole addresses and used as they are.
        ws.apiLists = {{"profile", "/profile"},
                       {"login", "/login"},
                       {"stall", server.Url("/stall")},
                       {"elsewhere", server.Url("/other")},
                       {"slow", server.Url("/slow")}};
        ws.AddListener(
            [this](const std::string& code, Status s, const std::string& data, const std::string& base) {
                events.push_back({code, s, data, base});
            });
    }

    // Sets the answer for requests handled from now on, under the lock because the handler reads
    // it on another thread.
    void Reply(int status, std::string body) {
        std::lock_guard lock(mutex);
        replyStatus = status;
        replyBody = std::move(body);
    }
    // Steps frames until `n` events arrived (or a few seconds went by).
    void WaitForEvents(size_t n) {
        // Real time, not world time, because the replies come over a socket. Running out of time
        // is no failure in itself: the method just returns, and the caller has to check the number
        // of events.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (events.size() < n && std::chrono::steady_clock::now() < end) {
            world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    LPopup* OpenPopup() const { return controller->GetLayer<LPopup>(); }
    void ClosePopup() {
        if (LPopup* p = OpenPopup()) p->Close();
        // Gives the closing animation time to end, so that a later OpenPopup does not find this
        // box again.
        StepFor(world, 1.0f);
    }
};

TEST_F(WebServiceTest, AddressTokenAndFormArriveAsSent) {
    ws.SetToken("Bearer tok-1");
    ws.SendGetRequest("profile", "?id=7&name=a%20b", false);
    WaitForEvents(1);
    {
        // The lock lives in a block of its own: held any longer, it would block the handler of the
        // next request and WaitForEvents would time out.
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.path, "/v1/profile");
        EXPECT_EQ(seen.params["id"], "7");
        EXPECT_EQ(seen.params["name"], "a b");
        EXPECT_EQ(seen.authorization, "Bearer tok-1");
    }

    // An empty token must drop the header altogether, not send it empty.
    ws.SetToken("");
    const std::string longText(3000, 'x');  // long enough for a 100-continue handshake, were it asked
    // The values hold characters with a meaning in a form. An unescaped & would split the name and
    // create a field "c", and an unescaped + would come back as a space.
    ws.SendPostRequest("login", {{"name", "a b&c=d"}, {"note", "caf\xC3\xA9 #1/2+3"}, {"long", longText}},
                       false);
    WaitForEvents(2);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/v1/login");
        EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(seen.params["name"], "a b&c=d");
        EXPECT_EQ(seen.params["note"], "caf\xC3\xA9 #1/2+3");
        EXPECT_EQ(seen.params["long"], longText);
        EXPECT_FALSE(seen.hadAuthorization);
        EXPECT_EQ(seen.expect, "");
    }

    // A whole address is not prefixed; an unknown code goes to the domain itself.
    ws.SendGetRequest("elsewhere", "", false);
    WaitForEvents(3);
    EXPECT_EQ(seen.path, "/other");
    // For a code that is not in the list the query is dropped too, so the server sees no
    // parameters.
    ws.SendGetRequest("unknown", "?ignored=1", false);
    WaitForEvents(4);
    EXPECT_EQ(seen.path, "/v1");
    EXPECT_TRUE(seen.params.empty());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].code, "unknown");
}

// With isData false the body is judged as a whole and handed on unchanged. With isData true it is
// read as an envelope: error 0 hands on the inner data, anything else hands on the whole body. The
// popup needs an envelope with a readable error, and a code that is not ignored.
TEST_F(WebServiceTest, RepliesAreClassifiedOnceEach) {
    ws.AddIgnoreCodes({"quiet"});
    int logouts = 0;
    ws.onLogout = [&] { ++logouts; };
    struct Case {
        const char* what;
        std::string code;
        int status;
        std::string body;
        bool isData;
        Status expected;
        std::string data;  // the payload handed on
        bool errorPopup;   // the "ERROR" popup with the server's message
    };
    // The inner data is itself JSON packed in a string, so one level of escaping goes away and the
    // listener gets {"gold":5}.
    const std::string ok = R"({"error":0,"msg":"","data":"{\"gold\":5}"})";
    const std::string refused = R"({"error":3,"msg":"Name taken","data":""})";
    const Case cases[] = {
        {"plain text", "profile", 200, "hello", false, Status::OK, "hello", false},
        {"success message", "profile", 200, R"({"Message":"Success","x":1})", false, Status::OK,
         R"({"Message":"Success","x":1})", false},
        {"failure message", "profile", 200, R"({"Message":"Failed"})", false, Status::SERVER_EXCEPTION,
         R"({"Message":"Failed"})", false},
        {"empty body", "profile", 200, "", false, Status::SERVER_EXCEPTION, "", false},
        {"error page", "profile", 200, "<!DOCTYPE html><p>502</p>", false, Status::SERVER_EXCEPTION,
         "<!DOCTYPE html><p>502</p>", false},
        {"authorization denied", "profile", 401,
         R"({"Message":"Authorization has been denied for this request."})", false,
         Status::AUTHORIZATION_EXCEPTION, R"({"Message":"Authorization has been denied for this request."})",
         false},
        {"error status with a harmless body", "profile", 500, "oops", false, Status::SERVER_EXCEPTION, "oops",
         false},
        {"envelope success", "profile", 200, ok, true, Status::OK, R"({"gold":5})", false},
        {"envelope error", "profile", 200, refused, true, Status::ERROR, refused, true},
        {"envelope error, ignored code", "quiet", 200, refused, true, Status::ERROR, refused, false},
        {"not an envelope", "profile", 200, "hello", true, Status::ERROR, "hello", false},
        {"envelope of the wrong shape", "profile", 200, R"({"error":"3"})", true, Status::ERROR,
         R"({"error":"3"})", false},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply(c.status, c.body);
        // The loading layer is up before each request, so that a failed reply can be seen to take
        // it down.
        controller->ShowLoading(false, nullptr);
        ws.SendGetRequest(c.code, "", c.isData);
        WaitForEvents(++n);
        // Leaves a few frames after the event, for a popup to appear or for an unexpected one to
        // show itself.
        StepFor(world, 0.3f);
        ASSERT_EQ(events.size(), n);
        const Event& e = events.back();
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.status, c.expected);
        EXPECT_EQ(e.data, c.data);
        EXPECT_EQ(e.baseData, c.body);
        // Only failures are held to this; after a success the test makes no claim about the
        // loading layer and hides it itself below.
        if (c.expected != Status::OK) {
            EXPECT_FALSE(controller->IsLayerLoadingActive());
        }
        LPopup* popup = OpenPopup();
        EXPECT_EQ(popup != nullptr, c.errorPopup);
        if (popup && c.errorPopup) {
            EXPECT_EQ(popup->txtTitle->text, "ERROR");
            EXPECT_EQ(popup->content, "Name taken");
        }
        // A box left open would be mistaken for the popup of the next case.
        ClosePopup();
        controller->HideLoading();
    }
    // Only the 401 row may log the player out; the status 500 and the envelope errors must not.
    EXPECT_EQ(logouts, 1);
}

// Network errors: a popup for each until errors have gone on for more than 300 s, which calls
// onLostInternetSoFar instead and starts the window again.
TEST_F(WebServiceTest, NetworkErrorsShowThePopupUntilTheOutageLastsTooLong) {
    // Nothing listens on this port, so each request fails as a network error without reaching the
    // server.
    ws.domain = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort());
    int lost = 0;
    ws.onLostInternetSoFar = [&] { ++lost; };
    struct Step {
        double after;  // seconds since the previous error
        bool popup;
        int lostSoFar;
    };
    // The errors fall at 0, 10, 305, 315 and 606 s. At 305 the outage has lasted more than 300 s
    // since the first error, so the callback runs and a new window starts right there. At 606 that
    // window is 301 s old; had it started at 315, it would be only 291 s old and the popup would
    // show.
    const Step steps[] = {{0, true, 0}, {10, true, 0}, {295, false, 1}, {10, true, 1}, {291, false, 2}};
    size_t n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n);
        // Outages are measured on the manual clock, so the real time spent waiting for the replies
        // does not count.
        clock.Advance(s.after);
        ws.SendGetRequest("profile", "", false);
        WaitForEvents(++n);
        StepFor(world, 0.3f);
        ASSERT_EQ(events.size(), n);
        EXPECT_EQ(events.back().status, Status::INTERNET_ERROR);
        EXPECT_EQ(events.back().data, "");
        LPopup* popup = OpenPopup();
        ASSERT_EQ(popup != nullptr, s.popup);
        if (popup) {
            EXPECT_EQ(popup->content, "50_PopupContents/SYS_UNSTABLE_CONNECTION");
        }
        EXPECT_EQ(lost, s.lostSoFar);
        ClosePopup();
    }
    // An ignored code shows no popup.
    ws.AddIgnoreCodes({"profile"});
    // Five seconds into a new window a popup would be due, so its absence comes from the ignored
    // code.
    clock.Advance(5);
    ws.SendGetRequest("profile", "", false);
    WaitForEvents(++n);
    StepFor(world, 0.3f);
    EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(WebServiceTest, SlowRepliesArriveAndStallsEndAtTheTimeOut) {
    // In seconds: the stalled route takes 3 and is given up, the slow one takes half and gets
    // through.
    ws.timeOut = 1;
    ws.SendGetRequest("stall", "", false);
    ws.SendGetRequest("slow", "", true);
    WaitForEvents(2);
    ASSERT_EQ(events.size(), 2u);
    // Sent second but answered first: a stalled request does not hold up the ones after it.
    EXPECT_EQ(events[0].code, "slow");
    EXPECT_EQ(events[0].status, Status::OK);
    EXPECT_EQ(events[0].data, "late but fine");
    EXPECT_EQ(events[1].code, "stall");
    EXPECT_EQ(events[1].status, Status::INTERNET_ERROR);
    // The stalled request is no longer pending, although its handler on the server may still be
    // asleep.
    EXPECT_EQ(ws.Pending(), 0u);
}

TEST_F(WebServiceTest, WithoutDomainNothingIsSent) {
    // An empty domain switches the service off: the listener is called inside the Send call, with
    // no frame stepped.
    ws.domain.clear();
    ws.SendGetRequest("profile", "", false);
    ws.SendPostRequest("login", {{"a", "b"}}, true);
    ASSERT_EQ(events.size(), 2u);  // answered at once
    EXPECT_EQ(events[0].status, Status::INTERNET_ERROR);
    EXPECT_EQ(events[1].status, Status::INTERNET_ERROR);
    // Frames for a popup to appear, if one had been asked for.
    StepFor(world, 0.3f);
    EXPECT_EQ(OpenPopup(), nullptr);
    // Being switched off is not an outage, so no window is started.
    EXPECT_FALSE(ws.lastTimeInternetError.has_value());
    std::lock_guard lock(mutex);
    // Counted on the server's side, which proves that nothing went out.
    EXPECT_EQ(requests, 0);
}

TEST_F(WebServiceTest, NoTokenIsEverLogged) {
    log::Capture captured;
    Reply(200, R"({"error":0,"data":"{\"accessToken\":\"server-secret-7\"}"})");
    ws.SetToken("secret-token-42");
    ws.SendGetRequest("profile", "", true);
    ws.SendPostRequest("login", {{"a", "b"}}, false);
    WaitForEvents(2);
    EXPECT_EQ(events.size(), 2u);
    // Shows that the requests were logged at all; without it the two checks below would pass on an
    // empty log.
    EXPECT_TRUE(captured.Contains("[WebService] profile"));
    EXPECT_FALSE(captured.Contains("secret-token-42"));
    EXPECT_FALSE(captured.Contains("server-secret-7"));
    // The two replies can come in either order, and only "profile" was read as an envelope, so the
    // event is picked by its code.
    for (const Event& e : events)
        if (e.code == "profile") {
            EXPECT_EQ(e.data, R"({"accessToken":"server-secret-7"})");
        }
}

// A good list replaces all the endpoints at once, while a broken one changes nothing, not even in
// part.
TEST_F(WebServiceTest, ApiListReplacesTheEndpointsOrKeepsThemWhenBroken) {
    ASSERT_TRUE(ws.LoadApiList(R"({"domain":"https://api.example.test","apis":[{"key":"a","value":"/x"}]})"));
    EXPECT_EQ(ws.AddressOf("a", "?q=1"), "https://api.example.test/x?q=1");
    // The five entries set by the fixture are gone, not merged with the new one.
    EXPECT_EQ(ws.apiLists.size(), 1u);
    // A list without a domain keeps the configured one.
    ASSERT_TRUE(ws.LoadApiList(R"({"apis":[{"key":"b","value":"/y"}]})"));
    EXPECT_EQ(ws.AddressOf("b"), "https://api.example.test/y");
    EXPECT_FALSE(ws.apiLists.contains("a"));
    // In turn: no JSON, an array at the top, a domain that is a number, apis as an object, an
    // entry without a value and an entry that is no object.
    const char* broken[] = {
        "not json", "[]", R"({"domain":5})", R"({"apis":{}})", R"({"apis":[{"key":"c"}]})", R"({"apis":[7]})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ws.LoadApiList(text));
        // Checked after every refusal, because a list that was applied halfway would lose "b" or
        // the domain.
        EXPECT_EQ(ws.AddressOf("b"), "https://api.example.test/y");
    }
}

}  // namespace

namespace {

// Uses a world of its own instead of the fixture, whose controller gets its endpoints by hand.
TEST(WebServiceApiListAsset, AWorldsControllerStartsWithTheAuthoredList) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // controller reads it.
    std::ofstream(dir.File("data/webservice_api.json")) << R"({"apis":[{"key":"login","value":"/login"}]})";
    World w;
    // The roots must be set before the first Get, since the controller loads its list from them
    // when the world creates it.
    w.resources().SetRoots({dir.path});
    auto& ws = w.Get<NimbWebServiceController>();
    EXPECT_EQ(ws.apiLists.at("login"), "/login");
    EXPECT_EQ(ws.AddressOf("login"), "");  // no domain configured: off
}

}  // namespace
