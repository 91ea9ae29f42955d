/*
 * Runs NimbCommon::DownloadImageFromURL as a coroutine against a local HTTP server and checks what
 * its callback receives. The fixture registers the routes, starts the server, has the world's
 * HttpClient polled on frames and creates an Owner component to carry the coroutine. A test
 * therefore has to step the world for a reply to be delivered. The last test uses a bare World
 * without an HttpClient.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/NimbCommon.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;

namespace {

struct Owner : Behaviour {};

class DownloadImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be filled before the server starts, because the handlers read it on the server's
        // side.
        png = *Texture2D::Filled(6, 4, 10, 20, 30).EncodePng();
        server.http.Get("/img.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.http.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE html>", "text/html");
        });
        server.http.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            // Two seconds is far longer than the single 16 ms frame stepped by the cancelling
            // test, so the request is still open when that test looks at it.
            server.SleepInHandler(2000);
            res.set_content(png, "image/png");
        });
        server.Start();
        client.PollEachFrame(world);
        owner = world.CreateObject("owner")->AddComponent<Owner>();
    }

    // Steps frames until `done` or a few seconds of wall time.
    template <typename Pred>
    void StepUntil(Pred done) {
        // Real time bounds the wait, since the 0.016 s of a frame is simulated and the network
        // does not follow it. Running out of time is not reported here; the caller's own
        // expectations show it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declared before the server so that it is destroyed after it; the handlers read this string.
    std::string png;
    LocalHttpServer server;
    World world;
    HttpClient& client = world.Emplace<HttpClient>();
    Owner* owner = nullptr;
};

}  // namespace

TEST_F(DownloadImageTest, CallsBackWithThePictureOrNone) {
    struct Case {
        std::string url;
        bool picture;
    };
    const Case cases[] = {
        {server.Url("/img.png"), true},
        {server.Url("/page"), false},     // a reply that is no picture
        {server.Url("/missing"), false},  // 404
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x.png", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each case, so a log line left by an earlier case cannot satisfy the
        // check below.
        log::Capture logs;
        int calls = 0;
        std::optional<Texture2D> got;
        owner->StartCoroutine(NimbCommon::DownloadImageFromURL(c.url, [&](std::optional<Texture2D> img) {
            ++calls;
            got = std::move(img);
        }));
        // Waits for the call and not for a picture, because a failed download calls back too, with
        // an empty optional.
        StepUntil([&] { return calls > 0; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.has_value(), c.picture);
        if (c.picture) {
            EXPECT_EQ(got->width, 6);
            EXPECT_EQ(got->height, 4);
        }
        EXPECT_TRUE(logs.Contains(c.picture ? "texture != null True" : "texture != null False"))
            << logs.Text();
    }
}

TEST_F(DownloadImageTest, StoppingTheRoutineCancelsTheDownload) {
    bool called = false;
    owner->StartCoroutine(NimbCommon::DownloadImageFromURL(server.Url("/slow.png"),
                                                           [&](std::optional<Texture2D>) { called = true; }));
    world.Step(0.016f);
    EXPECT_EQ(client.InFlight(), 1u);
    // Deactivating the object stops its coroutine, and the request has to go with it at once: the
    // count is read before another frame is stepped.
    owner->gameObject()->SetActive(false);
    EXPECT_EQ(client.InFlight(), 0u);
    for (int i = 0; i < 5; ++i) world.Step(0.016f);
    EXPECT_FALSE(called);
}

TEST(DownloadImage, WithoutAClientTheActionGetsNone) {
    World world;
    auto* owner = world.CreateObject("owner")->AddComponent<Owner>();
    int calls = 0;
    bool none = false;
    owner->StartCoroutine(
        NimbCommon::DownloadImageFromURL("http://127.0.0.1:1/x.png", [&](std::optional<Texture2D> img) {
            ++calls;
            none = !img.has_value();
        }));
    // No frame was stepped before this, so without a client the action has to run inside
    // StartCoroutine.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(none);
}
