/*
 * Runs the HTTP client against a real server on the local machine. Sending a request returns a
 * handle, and the reply is delivered later from Poll, which both fills the handle's result and
 * runs the callback; nothing is delivered unless someone polls. The handle owns the request:
 * cancelling or dropping it ends the request unless it was detached. The later tests cancel
 * requests, start new ones and destroy the client from inside callbacks, and the last one lets a
 * world do the polling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;

namespace {

// Polls until `done` holds or `seconds` of wall time pass; false on the time limit.
template <typename Pred>
bool PollUntil(HttpClient& client, Pred done, double seconds = 10) {
    // Uses the steady clock so that a change of the system time cannot shorten or stretch the
    // limit.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before polling, so nothing is polled when it already holds, and the
    // limit is looked at only between polls.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Poll(10);
    }
    return true;
}

// Handlers run on the server's side while the test runs on its own thread, so what they share is
// guarded by the mutex or is atomic.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Puts the headers it received into the body, so a test can see from the reply what was
        // really sent.
        server.http.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("token=" + req.get_header_value("X-Token") +
                                " accept=" + req.get_header_value("Accept") +
                                (req.has_header("X-Injected") ? " injected" : ""),
                            "text/plain");
        });
        // Answers 201 and not the usual 200, so the test can tell that the status comes from the
        // handler.
        server.http.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                sawExpect = req.has_header("Expect");
                seenContentType = req.get_header_value("Content-Type");
            }
            res.status = 201;
            res.set_content(req.body, "application/json");
        });
        server.http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("<!DOCTYPE html><p>status page</p>", "text/html");
        });
        // Sleeps far longer than the 0.2 seconds the timeout test allows.
        server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.SleepInHandler(3000);
            res.set_content("late", "text/plain");
        });
        server.http.Get("/redirect",
                        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Measures how many of these requests are being handled at the same moment and keeps the
        // highest number seen.
        server.http.Get(R"(/n/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            int now = ++active;
            int seen = maxActive.load();
            // Raises the maximum without a lock. A failed exchange reloads seen, so with now = 3
            // and seen = 1, another thread storing 2 makes this one retry against 2 and then store
            // 3. The loop ends once the stored maximum is at least now.
            while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {
            }
            // Holds the request open for a while so that others can overlap with it.
            server.SleepInHandler(100);
            --active;
            res.set_content(req.matches[1], "text/plain");
        });
        // Started after the routes are in place, so no request can arrive before its handler
        // exists.
        server.Start();
    }

    LocalHttpServer server;
    HttpClient client;
    std::mutex mutex;
    bool sawExpect = false;
    std::string seenContentType;
    std::atomic<int> active{0};
    std::atomic<int> maxActive{0};
};

}  // namespace

TEST_F(HttpClientTest, GetSendsHeadersAndReturnsStatusHeadersAndBody) {
    int calls = 0;
    HttpResponse seen;
    // The X-Note value contains a line break followed by what looks like another header. If it
    // went out as written, the server would see X-Injected and add " injected" to the body, and
    // the exact comparison below would fail.
    auto h =
        client.Get(server.Url("/hello"),
                   {{"X-Token", "t0k"}, {"Accept", "application/json"}, {"X-Note", "a\r\nX-Injected: 1"}},
                   [&](const HttpResponse& r) {
                       ++calls;
                       seen = r;
                   });
    // Sending only queues the request; the callback waits for Poll, so a caller can store the
    // handle before any callback uses it.
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(calls, 0) << "never called inside Send";
    ASSERT_TRUE(PollUntil(client, [&] { return h.IsDone(); }));
    EXPECT_EQ(calls, 1);
    const HttpResponse& r = h.Result();
    EXPECT_TRUE(r.IsSuccess());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "token=t0k accept=application/json");
    // Header names are matched without regard to case: the server sent X-Reply.
    EXPECT_EQ(r.Header("x-reply").value_or(""), "yes");
    EXPECT_FALSE(r.Header("X-Missing").has_value());
    EXPECT_EQ(seen.body, r.body);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
    auto h = client.Get(server.Url("/redirect"), {{"X-Token", "r"}});
    ASSERT_TRUE(PollUntil(client, [&] { return h.IsDone(); }));
    EXPECT_EQ(h.Result().status, 200);
    EXPECT_EQ(h.Result().body, "token=r accept=*/*");
    // Location belonged to the first reply, so finding it here would mean that headers of both
    // replies were mixed.
    EXPECT_FALSE(h.Result().Header("Location").has_value());
}

TEST_F(HttpClientTest, PostSendsTheBodyWithoutWaitingForContinue) {
    // Large enough that libcurl would ask for "100 Continue" by default.
    std::string body = R"({"event":"game_start","pad":")" + std::string(200000, 'p') + R"("})";
    auto h = client.Post(server.Url("/echo"), body, {{"Content-Type", "application/json"}});
    ASSERT_TRUE(PollUntil(client, [&] { return h.IsDone(); }));
    EXPECT_EQ(h.Result().status, 201);
    EXPECT_EQ(h.Result().body, body);
    // These fields were written by a server thread.
    std::lock_guard lock(mutex);
    EXPECT_FALSE(sawExpect);
    EXPECT_EQ(seenContentType, "application/json");
}

// A 404 or 500 is still an answer: failure stays None and the body is kept, while IsSuccess is
// false. Callers must check both, since the lack of a transport failure does not mean success.
TEST_F(HttpClientTest, ErrorStatusesAreRepliesWithTheirBody) {
    for (int status : {404, 500}) {
        auto h = client.Get(server.Url("/status/" + std::to_string(status)));
        ASSERT_TRUE(PollUntil(client, [&] { return h.IsDone(); }));
        const HttpResponse& r = h.Result();
        EXPECT_EQ(r.status, status);
        EXPECT_TRUE(r.HasReply());
        EXPECT_FALSE(r.IsSuccess());
        EXPECT_EQ(r.failure, HttpFailure::None);
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(r.body, "<!DOCTYPE html><p>status page</p>");
    }
}

TEST_F(HttpClientTest, TransportFailuresCarryAKindAndReadableText) {
    struct Case {
        std::string url;
        double timeout;
        HttpFailure failure;
        std::string errorPart;
    };
    // The rows cover a port where nobody listens, a reply that comes too late, a scheme that is
    // not accepted and text that is no URL. The empty errorPart matches any message, so that row
    // only requires the message not to be empty.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", 5, HttpFailure::Refused,
         "Connection refused"},
        {server.Url("/slow"), 0.2, HttpFailure::TimedOut, "timed out"},
        {"ftp://127.0.0.1/file", 5, HttpFailure::Other, "ftp"},
        {"not a url", 5, HttpFailure::Other, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        bool called = false;
        auto h = client.Get(
            c.url, {}, [&](const HttpResponse&) { called = true; }, c.timeout);
        ASSERT_TRUE(PollUntil(
            client, [&] { return h.IsDone(); }, 5));
        const HttpResponse& r = h.Result();
        EXPECT_TRUE(called) << "failures are delivered like replies";
        // Status 0 stands for no reply at all, which keeps it apart from real HTTP codes.
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.HasReply());
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpClientTest, ManyRequestsRunAtOnceAndEachGetsItsOwnReply) {
    constexpr int kCount = 24;
    std::vector<HttpRequestHandle> handles;
    // Sized in advance so that each callback writes to its own slot; the index is captured by
    // value because the loop variable changes.
    std::vector<std::string> bodies(kCount);
    for (int i = 0; i < kCount; ++i)
        handles.push_back(client.Get(server.Url("/n/" + std::to_string(i)), {},
                                     [&bodies, i](const HttpResponse& r) { bodies[size_t(i)] = r.body; }));
    // Requests count as in flight from the moment they are sent, before the first Poll.
    EXPECT_EQ(client.InFlight(), size_t(kCount));
    ASSERT_TRUE(PollUntil(client, [&] { return client.InFlight() == 0; }));
    EXPECT_EQ(client.RequestsSent(), uint64_t(kCount)) << "delivered requests stay counted";
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(handles[size_t(i)].Result().body, std::to_string(i));
        EXPECT_EQ(bodies[size_t(i)], std::to_string(i));
    }
    // Asks for more than one and not for 24, because the degree of overlap depends on threads and
    // timing.
    EXPECT_GT(maxActive.load(), 1) << "the server saw requests overlap";
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    int calls = 0;
    // Both requests count into the same variable, so any callback from either one shows up as a
    // non-zero count at the end.
    auto cancelled = client.Get(server.Url("/slow"), {}, [&](const HttpResponse&) { ++calls; });
    {
        // Dropping a handle cancels too.
        auto dropped = client.Get(server.Url("/hello"), {}, [&](const HttpResponse&) { ++calls; });
    }
    // Polled once so that the request is under way when it is cancelled, not merely queued.
    client.Poll();
    cancelled.Cancel();
    // Cancelling takes effect at once: the handle is done and has a result without another Poll.
    EXPECT_TRUE(cancelled.IsDone());
    EXPECT_EQ(cancelled.Result().failure, HttpFailure::Cancelled);
    EXPECT_EQ(client.InFlight(), 0u);

    // A detached request runs on to its end.
    bool detachedDone = false;
    // Without Detach the temporary handle would be destroyed at the end of this statement and take
    // the request with it.
    client.Get(server.Url("/hello"), {}, [&](const HttpResponse& r) { detachedDone = r.IsSuccess(); })
        .Detach();
    ASSERT_TRUE(PollUntil(client, [&] { return detachedDone; }));
    // One more Poll gives a callback that wrongly survived the chance to run before the count is
    // checked.
    client.Poll(50);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbacksMayStartRequestsAndCancelOthers) {
    // Each callback cancels the other request, whether it is still running or finished in the same
    // Poll and waiting for delivery: exactly one callback runs.
    HttpRequestHandle a, b, next;
    int calls = 0;
    std::string chained;
    // Takes the other handle by reference because b is still empty when a's callback is made; it
    // is read only when the callback runs. The follow-up request is stored in next, outside the
    // callback, since a local handle would cancel it on return.
    auto onDone = [&](HttpRequestHandle& other) {
        return [&](const HttpResponse&) {
            ++calls;
            other.Cancel();
            next = client.Get(server.Url("/n/7"), {}, [&](const HttpResponse& r) { chained = r.body; });
        };
    };
    a = client.Get(server.Url("/hello"), {}, onDone(b));
    b = client.Get(server.Url("/hello"), {}, onDone(a));
    // Give both replies time to arrive so that they usually land in the same Poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(PollUntil(client, [&] { return !chained.empty(); }));
    // Polls on after the chained reply so that a second callback, if one were still pending, would
    // be counted.
    client.Poll(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chained, "7");
}

// Destroying the client from a callback happens in the middle of its own Poll, which must
// therefore stop delivering and not use the client again.
TEST(HttpClientLifetime, DestroyingTheClientCancelsEverythingEvenFromACallback) {
    LocalHttpServer server;
    server.http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("x", "text/plain");
    });
    server.Start();
    auto client = std::make_unique<HttpClient>();
    // Whichever callback runs first ends the client's life; the other must then never run, even
    // when both replies are delivered by the same Poll.
    int calls = 0;
    auto endClient = [&](const HttpResponse&) {
        ++calls;
        client.reset();
    };
    auto a = client->Get(server.Url("/hello"), {}, endClient);
    auto b = client->Get(server.Url("/hello"), {}, endClient);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The loop tests the pointer before each Poll, because the Poll just finished may have reset
    // it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client && std::chrono::steady_clock::now() < end) client->Poll(10);
    ASSERT_FALSE(client);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());

    // Requests still running when the client goes read as cancelled; their handles outlive it safely.
    auto client2 = std::make_unique<HttpClient>();
    bool late = false;
    auto c = client2->Get(server.Url("/hello"), {}, [&](const HttpResponse&) { late = true; });
    client2.reset();
    EXPECT_TRUE(c.IsDone());
    EXPECT_EQ(c.Result().failure, HttpFailure::Cancelled);
    // Cancelling after the client is gone has no effect.
    c.Cancel();
    EXPECT_FALSE(late);
}

TEST(HttpClientWorld, TheWorldPollsTheClientEachFrameAndARoutineCanWaitForAReply) {
    LocalHttpServer server;
    server.http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hi", "text/plain");
    });
    server.Start();
    World world;
    HttpClient& client = world.Emplace<HttpClient>();
    // Ties the client to the frame loop, so the test itself never calls Poll.
    client.PollEachFrame(world);
    std::string got;
    struct Fetcher : Behaviour {
        std::string url;
        std::string* out = nullptr;
        Routine Fetch() {
            // The handle lives in the coroutine's frame and so survives the wait; if it were
            // dropped before the reply, the request would be cancelled.
            HttpRequestHandle h = world().Get<HttpClient>().Get(url);
            co_await WaitUntil([&] { return h.IsDone(); });
            *out = h.Result().body;
        }
    };
    auto* f = world.CreateObject("fetcher")->AddComponent<Fetcher>();
    // The address and the output pointer are set before the coroutine starts, because it uses
    // them.
    f->url = server.Url("/hello");
    f->out = &got;
    f->StartCoroutine(f->Fetch());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < end) {
        world.Step(0.016f);
        // Game time advances by a fixed step however fast the loop spins, but the reply needs real
        // time to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, "hi");
}
