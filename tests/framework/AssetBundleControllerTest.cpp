/*
 * Runs the bundle controller against a local HTTP server and checks what it downloads, keeps,
 * shows and answers. A load looks for a kept copy first, then asks the version folder and after a
 * failure the common folder; the callback gets the asset or none. Replies are handled while the
 * world steps, so the tests step frames until the callback has run. The request counter, the
 * preferences and the bundle cache are how a test tells a download from a kept copy.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "FrameworkFixture.h"
#include "engine/net/HttpClient.h"
#include "framework/LPopup.h"
#include "framework/NimbAssetBundleController.h"
#include "framework/NimbNotifyController.h"
#include "framework/NimbNotifyItem.h"
#include "services/AssetBundleCache.h"
#include "test_support/BundleMaker.h"
#include "test_support/LocalHttpServer.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Bytes that do not compress, so the bundle keeps its size.
std::string Noise(size_t n) {
    std::string out(n, '\0');
    // Fixed, so each run gets the same bytes, and not zero, because these shifts and xors would
    // map zero to itself forever.
    uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xFF);
    }
    return out;
}

// A content server with a version folder and a "common" folder, and a controller pointed at it.
struct BundleControllerTest : FrameworkFixture {
    TempDir dir;
    LocalHttpServer server;
    // Atomic because the server's handlers raise it on their own threads while the test reads it.
    std::atomic<int> hits{0};
    std::string bundle = MakeBundle({{"texts/hello.txt", "hello"}, {"art/noise.bin", Noise(20000)}});
    HttpClient& http = world.Emplace<HttpClient>();
    AssetBundleCache& cache = world.Emplace<AssetBundleCache>(dir.path + "/bundles");
    NimbAssetBundleController* bundles = nullptr;
    NimbProgressBar* bar = nullptr;

    void SetUp() override {
        world.Provide<PreferenceStore>(&prefs);
        // The handler keeps its own copy of the body, since some callers pass a temporary that is
        // gone before a request comes.
        auto serve = [this](const std::string& body) {
            return [this, body](const httplib::Request&, httplib::Response& res) {
                ++hits;
                res.set_content(body, "application/octet-stream");
            };
        };
        // "ui" exists only under the version, "shared" only under common, and "gone" has no route
        // at all, so it gets a 404 from both.
        server.http.Get("/b/1.0/android/ui", serve(bundle));
        server.http.Get("/b/common/android/shared", serve(bundle));
        // Both "broken" downloads succeed as HTTP but hold no usable bundle: one is a web page,
        // the other lacks its last 30 bytes.
        server.http.Get("/b/1.0/android/broken", serve("<!DOCTYPE html>"));
        server.http.Get("/b/common/android/broken", serve(bundle.substr(0, bundle.size() - 30)));
        for (const char* path : {"/b/1.0/android/cut", "/b/common/android/cut"})
            server.http.Get(path, [this](const httplib::Request&, httplib::Response& res) {
                ++hits;
                std::string half = bundle.substr(0, bundle.size() / 2);
                // Promises the full size but delivers half. The first call, at offset 0, writes
                // and returns true; the next returns false, which ends the transfer early.
                res.set_content_provider(bundle.size(), "application/octet-stream",
                                         [half](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(half.data(), half.size());
                                             return offset == 0;  // then the connection drops
                                         });
            });
        server.http.Get("/b/1.0/android/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            std::string body = bundle;
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The last piece is shorter, so the write never runs past
                                         // the body. With 20000 bytes of noise there are at least
                                         // five pieces, enough to catch the bar between its ends.
                                         size_t n = std::min<size_t>(4000, body.size() - offset);
                                         server.SleepInHandler(60);
                                         sink.write(body.data() + offset, n);
                                         return true;
                                     });
        });
        server.Start();
        http.PollEachFrame(world);
        GameObject* g = world.CreateObject("bundles");
        bundles = g->AddComponent<NimbAssetBundleController>();
        // The number beside each name is its version; the preference and cache checks below expect
        // the same numbers.
        ASSERT_TRUE(bundles->Init(R"({"link":")" + server.Url("/b") +
                                  R"(","assets":[{"name":"ui","android":3},{"name":"shared","android":1},
                                   {"name":"broken","android":1},{"name":"cut","android":1},
                                   {"name":"gone","android":1},{"name":"slow","android":2}]})"));
        GameObject* b = world.CreateObject("bar");
        bar = b->AddComponent<NimbProgressBar>();
    }

    // Steps frames (with a little wall time for the server) until `done`, at most a few seconds.
    template <typename Pred>
    void StepUntil(Pred done) {
        // Running out of time is not reported here, so callers have to check the result
        // themselves.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Keeps "never answered" apart from "answered with none", which an empty optional alone could
    // not do.
    struct Answer {
        bool called = false;
        std::optional<std::string> asset;
    };
    Answer Load(const std::string& name, const std::string& asset, bool isCache = false) {
        Answer a;
        bundles->LoadAsset<std::string>(
            name, asset, bar,
            [&a](const std::string&, std::optional<std::string> v) {
                a.called = true;
                a.asset = std::move(v);
            },
            isCache);
        StepUntil([&] { return a.called; });
        return a;
    }
    LPopup* LastPopup() {
        auto layers = controller->Layers(Position::Bootom);
        return layers.empty() ? nullptr : dynamic_cast<LPopup*>(layers.back().Get());
    }
};

}  // namespace

TEST_F(BundleControllerTest, LoadsFromTheVersionFolderThenFromTheCacheWithoutTheBar) {
    Answer a = Load("ui", "texts/hello.txt");
    ASSERT_TRUE(a.called);
    EXPECT_EQ(a.asset, "hello");
    EXPECT_EQ(hits, 1);
    EXPECT_FLOAT_EQ(bar->currentPercent, 100);
    // The loaded version is stored under the bundle's name; -1 would mean nothing was stored.
    EXPECT_EQ(prefs.GetInt("ui", -1), 3);
    EXPECT_TRUE(bundles->asset.empty()) << "not kept loaded without isCache";

    // The same version again: the kept copy, no download, and the bar is left alone.
    bar->SetProgress(42);
    // Asks by the short name this time, which finds the same text as the full path. Passing
    // isCache keeps the bundle in the controller's map for the next check.
    Answer again = Load("ui", "hello", true);
    EXPECT_EQ(again.asset, "hello");
    EXPECT_EQ(hits, 1);
    EXPECT_FLOAT_EQ(bar->currentPercent, 42);
    ASSERT_TRUE(bundles->asset.count("ui"));
    // Kept loaded: answered at once, even for an asset the bundle does not hold.
    bool answered = false;
    bundles->LoadAsset(
        "ui", "nothing", nullptr,
        [&](const std::string&, const std::string* v) {
            answered = true;
            EXPECT_EQ(v, nullptr);
        },
        false);
    // No frame is stepped after the call, so the callback must have run inside LoadAsset.
    EXPECT_TRUE(answered);
    bundles->UnloadAsset("ui", true);
    EXPECT_TRUE(bundles->asset.empty());
}

TEST_F(BundleControllerTest, ABundleMissingUnderTheVersionComesFromCommonAfterOneSilentFailure) {
    Answer a = Load("shared", "texts/hello.txt");
    EXPECT_EQ(a.asset, "hello");
    EXPECT_EQ(LastPopup(), nullptr);
    // Kept under the listed version, 1, although it came from the common folder.
    EXPECT_TRUE(cache.Load("shared", 1));
}

TEST_F(BundleControllerTest, AFailedRetryShowsItsPopupAndAnswersNone) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The expected texts name the common folder because the popup reports the second failure, not
    // the first.
    for (const Case& c :
         {Case{"gone", std::string(NimbAssetBundleController::kErrorDownload) +
                           "\n*/common/android/gone\nHTTP/1.1 404"},
          Case{"cut", std::string(NimbAssetBundleController::kErrorDownload) + "\n*/common/android/cut\n"},
          Case{"broken", NimbAssetBundleController::kErrorBundle}}) {
        SCOPED_TRACE(c.name);
        Answer a = Load(c.name, "texts/hello.txt");
        ASSERT_TRUE(a.called);
        EXPECT_FALSE(a.asset);
        LPopup* p = LastPopup();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->txtTitle->text, "ERROR");
        // A prefix test: rfind from position 0 can match only at the start, so text after the
        // expected part is free to vary.
        EXPECT_EQ(p->content.rfind(c.content, 0), 0u) << p->content;
        EXPECT_FALSE(cache.Load(c.name, 1)) << "a bad download is never kept";
        p->Close();
        // Lets the popup finish closing, so the next case cannot mistake it for its own.
        world.Step(1);
    }
    // A name the list does not have: the toast, and none.
    Answer a = Load("nowhere", "x");
    EXPECT_TRUE(a.called);
    EXPECT_FALSE(a.asset);
    NimbNotifyController* toasts = NimbNotifyController::Instance();
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->notis.empty());
}

TEST_F(BundleControllerTest, ASlowDownloadMovesTheBarAndAClearStopsItsCallback) {
    float seen = -1;
    bool called = false;
    bundles->LoadAsset<std::string>(
        "slow", "hello", bar, [&](const std::string&, std::optional<std::string>) { called = true; }, false);
    StepUntil([&] {
        // Both ends are left out: a bar that jumped from 0 straight to 100 would leave seen at -1.
        if (bar->currentPercent > 0 && bar->currentPercent < 100) seen = bar->currentPercent;
        return called;
    });
    EXPECT_TRUE(called);
    EXPECT_GT(seen, 0) << "the bar moved while the bundle arrived";

    // A request stopped by a clear never answers.
    called = false;
    // The first load left version 2 in the cache; without this the second load would be answered
    // from there and nothing would be in flight to stop.
    cache.Remove("slow", 2);
    bundles->LoadAsset<std::string>(
        "slow", "hello", bar, [&](const std::string&, std::optional<std::string>) { called = true; }, false);
    world.Step(kFrame);
    bundles->ClearAssetBundleByKey("slow");
    // 150 rounds of at least 5 ms make 750 ms, against about six pieces at 60 ms each.
    for (int i = 0; i < 150; ++i) {  // longer than the whole slow download
        world.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(called);
}
