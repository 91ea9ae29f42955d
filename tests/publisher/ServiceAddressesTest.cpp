// The configured addresses reach the connectivity check and the web service; with none configured
// neither sends anything.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "framework/NimbWebServiceController.h"
#include "publisher/ServiceAddresses.h"
#include "publisher/TovraConfig.h"
#include "services/NimbNetworkManager.h"
#include "test_support/LocalHttpServer.h"

namespace zavrik::test {
namespace {

TEST(ServiceAddressesTest, EmptyAddressesSendNothingAndSetOnesAreUsed) {
    LocalHttpServer server;
    // Atomic because the server's handler runs on another thread than the test.
    std::atomic<int> hits{0};
    server.http.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("{}", "application/json");
    });
    server.Start();

    World world;
    HttpClient& http = world.Emplace<HttpClient>();
    auto& net = world.Get<NimbNetworkManager>();
    // The device claims to be online, so the answer of the check depends on the sites and not on
    // the machine running the test.
    net.deviceHasNetwork = [] { return true; };
    auto& ws = world.Get<NimbWebServiceController>();
    ws.apiLists = {{"ping", "/ping"}};
    int answers = 0;
    ws.AddListener(
        [&](const std::string&, NimbWebServiceStatus, const std::string&, const std::string&) { ++answers; });

    // Sends one connectivity check and one web request, then polls until both have answered or 5 s
    // have passed. After a timeout the result may be empty, which fails the comparison instead of
    // hanging the test.
    auto runBoth = [&] {
        std::optional<ConnectionResult> result;
        net.CheckConnection([&](ConnectionResult r) { result = r; });
        // Read before the request is sent, so an answer given inside SendGetRequest is counted
        // too.
        const int before = answers;
        ws.SendGetRequest("ping", "", false);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((!result || answers == before) && std::chrono::steady_clock::now() < end) http.Poll(5);
        return result;
    };

    Tovra::ApplyServiceAddresses(world);  // every address empty
    // With no sites to ask, the check still answers Working, and the server sees no request.
    EXPECT_EQ(runBoth(), ConnectionResult::Working);
    EXPECT_EQ(hits, 0);

    auto& config = world.Get<Tovra::TovraConfig>();
    config.connectivitySites = {server.Url("/a"), server.Url("/b")};
    config.webServiceBaseUrl = server.Url("/api");
    Tovra::ApplyServiceAddresses(world);
    EXPECT_EQ(runBoth(), ConnectionResult::Working);
    // A lower bound, because the check may be content with one of the two sites: 1 + 1 = 2.
    EXPECT_GE(hits, 2);  // at least one site and the web service
}

}  // namespace
}  // namespace zavrik::test
