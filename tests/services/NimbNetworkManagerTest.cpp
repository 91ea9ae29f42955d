// The connectivity check against two real sites on 127.0.0.1: which answer it gives, that it gives
// exactly one, when, and what reached the sites.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/NimbNetworkManager.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;

namespace {

// The routes act as kinds of site: one that works, one that fails, slower versions of both, and
// one that outlasts the time-out. The world is not stepped here; replies come in while PollUntil
// polls the client, so a test controls when an answer can arrive.
class ConnectivityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.http.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("fine", "text/plain");
        });
        server.http.Get("/down", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 503;
        });
        server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the sleep, so a request that is given up midway still shows as having
            // reached the site.
            ++hits;
            // 400 ms stays within the one-second time-out, so this site succeeds, only later than
            // the quick ones.
            server.SleepInHandler(400);
            res.set_content("late", "text/plain");
        });
        server.http.Get("/slowdown", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            server.SleepInHandler(400);
            res.status = 500;
        });
        server.http.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Five times the time-out, so this reply cannot count as a success.
            server.SleepInHandler(5000);
            res.set_content("too late", "text/plain");
        });
        server.Start();
        // Replaces the device's own network state, so the results do not depend on the machine
        // that runs the tests.
        manager.deviceHasNetwork = [] { return true; };
        // Short enough to keep the stalled cases to about a second, and long enough for the 400 ms
        // routes.
        manager.siteTimeoutSeconds = 1;
    }

    // The word refused gives a port where nothing listens, so the connection fails without
    // reaching a handler. Other words are route names: ok becomes the server's /ok.
    std::string Site(const std::string& kind) const {
        if (kind == "refused")
            return "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";
        return server.Url("/" + kind);
    }

    // Polls the client until `done` or a few seconds of wall time.
    template <typename Pred>
    void PollUntil(Pred done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) http.Poll(5);
    }

    LocalHttpServer server;
    std::atomic<int> hits{0};
    // The client lives in this world and the manager points to it, so the world has to be declared
    // before both; the manager is then destroyed first.
    World world;
    HttpClient& http = world.Emplace<HttpClient>();
    NimbNetworkManager manager{&world};
};

TEST_F(ConnectivityTest, OneSuccessIsEnoughAndFailureNeedsEverySite) {
    struct Case {
        std::vector<std::string> sites;
        ConnectionResult expected;
    };
    const Case cases[] = {
        {{"ok", "ok"}, ConnectionResult::Working},
        {{"refused", "ok"}, ConnectionResult::Working},
        {{"down", "slow"}, ConnectionResult::Working},  // the slow success comes after a failure
        {{"refused", "down"}, ConnectionResult::CannotReachWebsite},
        {{"down", "stall"}, ConnectionResult::CannotReachWebsite},  // a site past the time-out has failed
        {{"slowdown", "refused"}, ConnectionResult::CannotReachWebsite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sites[0] + " + " + c.sites[1]);
        manager.websitesToPing = {Site(c.sites[0]), Site(c.sites[1])};
        std::vector<ConnectionResult> answers;
        manager.CheckConnection([&](ConnectionResult r) { answers.push_back(r); });
        EXPECT_TRUE(answers.empty());  // the sites answer on later frames
        // The count covers the sites that are still open. Waiting for zero as well as for an
        // answer keeps requests of one case from running into the next.
        PollUntil([&] { return manager.availableServers() == 0 && !answers.empty(); });
        // Let anything late arrive: still one answer.
        PollUntil([] { return false; }, 0.1);
        // Stops the test here if there is no answer, because the next line reads the first
        // element.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
    }
}

// Failure is reported only after the last site failed, not at the first.
TEST_F(ConnectivityTest, FailureWaitsForTheSlowestSite) {
    // One site fails almost at once and the other after 400 ms, which leaves a gap in which only
    // one failure is known.
    manager.websitesToPing = {Site("refused"), Site("slowdown")};
    std::optional<ConnectionResult> answer;
    manager.CheckConnection([&](ConnectionResult r) { answer = r; });
    PollUntil([&] { return manager.availableServers() == 1; });
    // PollUntil also returns when its time runs out, so the count is checked again before the
    // missing answer is taken to mean anything.
    EXPECT_EQ(manager.availableServers(), 1);
    EXPECT_FALSE(answer);
    PollUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, ConnectionResult::CannotReachWebsite);
}

TEST_F(ConnectivityTest, FirstSuccessStopsTheOtherRequest) {
    // The stalled site is listed first, so the good one cannot win just by its place in the list.
    manager.websitesToPing = {Site("stall"), Site("ok")};
    std::optional<ConnectionResult> answer;
    // A start value that differs from the expected 0, so the check passes only if the callback has
    // stored the real count.
    size_t inFlightAtAnswer = 99;
    manager.CheckConnection([&](ConnectionResult r) {
        answer = r;
        // Read inside the callback because the order matters: the other request has to be gone
        // before the answer is given, not some time afterwards.
        inFlightAtAnswer = http.InFlight();
    });
    PollUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, ConnectionResult::Working);
    EXPECT_EQ(inFlightAtAnswer, 0u);  // the stalled site was let go before the answer
    EXPECT_EQ(manager.availableServers(), 0);
}

// Two checks at once each get their own single answer: the first one's success does not cancel the
// second one's requests.
TEST_F(ConnectivityTest, OverlappingChecksEachAnswerOnce) {
    manager.websitesToPing = {Site("ok"), Site("slow")};
    std::vector<ConnectionResult> first, second;
    manager.CheckConnection([&](ConnectionResult r) { first.push_back(r); });
    // The list is replaced while the first check is still running. The second check can only
    // succeed through its slow site, so it would miss Working if the first check's early success
    // cancelled that request.
    manager.websitesToPing = {Site("slow"), Site("down")};
    manager.CheckConnection([&](ConnectionResult r) { second.push_back(r); });
    PollUntil([&] { return !first.empty() && !second.empty(); });
    PollUntil([] { return false; }, 0.1);
    EXPECT_EQ(first, std::vector{ConnectionResult::Working});
    EXPECT_EQ(second, std::vector{ConnectionResult::Working});
}

// A check that answers from its own callback starts the next one cleanly.
TEST_F(ConnectivityTest, AnswerMayStartTheNextCheck) {
    manager.websitesToPing = {Site("down"), Site("ok")};
    std::vector<ConnectionResult> answers;
    manager.CheckConnection([&](ConnectionResult r) {
        answers.push_back(r);
        // Runs while the first check is still delivering its answer. That check must be finished
        // with its own state by then, or its clean-up could end the requests started here.
        manager.CheckConnection([&](ConnectionResult again) { answers.push_back(again); });
    });
    PollUntil([&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector{ConnectionResult::Working, ConnectionResult::Working}));
}

TEST_F(ConnectivityTest, DeviceWithoutNetworkAnswersAtOnceAndAsksNoSite) {
    manager.deviceHasNetwork = [] { return false; };
    manager.websitesToPing = {Site("ok"), Site("ok")};
    std::vector<ConnectionResult> answers;
    manager.CheckConnection([&](ConnectionResult r) { answers.push_back(r); });
    // Nothing was polled before this line, so the answer has to come from within CheckConnection.
    EXPECT_EQ(answers, std::vector{ConnectionResult::NetorkCardDisabled});
    // Gives a request sent by mistake 0.2 s to reach the server before the hits are read.
    PollUntil([] { return false; }, 0.2);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(ConnectivityTest, WithoutSitesTheDeviceAnswers) {
    // With no site to ask, the state of the device decides; the fixture reports a network, so the
    // answer is Working, again within the call.
    manager.websitesToPing.clear();
    std::vector<ConnectionResult> answers;
    manager.CheckConnection([&](ConnectionResult r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector{ConnectionResult::Working});
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(ConnectivityTest, ManagerGoneBeforeTheSitesAnswerCallsNothing) {
    bool called = false;
    {
        // Uses the fixture's world and client, which live on after this block. Its requests would
        // therefore stay open unless they end with the manager.
        NimbNetworkManager shortLived{&world};
        shortLived.deviceHasNetwork = [] { return true; };
        shortLived.websitesToPing = {Site("slow"), Site("slow")};
        shortLived.CheckConnection([&](ConnectionResult) { called = true; });
    }
    // Longer than the 400 ms of the slow route, so replies would have arrived by now if the
    // requests had lived on.
    PollUntil([] { return false; }, 0.6);
    EXPECT_FALSE(called);
    EXPECT_EQ(http.InFlight(), 0u);
}

}  // namespace
