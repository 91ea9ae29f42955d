/*
 * Tests downloading pictures into the gallery cache and saving pictures, using a local HTTP server
 * and a temporary data folder. The fixture points FileHelper at that folder, provides a manual
 * clock and counts the requests that reach its routes. Fetch steps the world until the gallery
 * calls back, and Files lists what is on disk, so a test can compare the answer with what was
 * written.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/FileHelper.h"
#include "services/NimbGalleryController.h"
#include "test_support/LocalHttpServer.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

struct GalleryTest : ::testing::Test {
    // Declared first and so destroyed last, after the server and the world.
    TempDir dir;
    std::string png = *Texture2D::Filled(6, 4, 10, 20, 30).EncodePng();
    // Atomic because the handlers count on the server's threads while the test reads it on its
    // own.
    std::atomic<int> hits{0};
    LocalHttpServer server;
    World world;
    ManualClock clock;
    NimbGalleryController* gallery = nullptr;

    GalleryTest() {
        FileHelper::SetDataFolder(dir.path);
        world.Provide<IWallClock>(&clock);
        server.http.Get(R"(/img/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(png, "image/png");
        });
        server.http.Get("/garbage", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Begins like a PNG and is sent as image/png, so neither the first bytes nor the
            // content type is enough; the data has to be decoded to find out.
            res.set_content("\x89PNG not really", "image/png");
        });
        server.http.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // One byte more than the limit, the closest size that has to be refused.
            res.set_content(std::string(NimbGalleryController::kMaxImageBytes + 1, 'x'), "image/png");
        });
        server.http.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 404;
        });
        server.Start();
        world.Emplace<HttpClient>().PollEachFrame(world);
        gallery = world.CreateObject("Gallery")->AddComponent<NimbGalleryController>();
    }
    // The clock is declared after the world and is destroyed before it, so the world has to let go
    // of the pointer here.
    ~GalleryTest() override { world.Withdraw<IWallClock>(&clock); }

    struct Result {
        bool called = false, ok = false;
        std::optional<Texture2D> image;
    };
    // Waits at most ten seconds of real time for the callback. The called flag is set on failure
    // as well, which ends the loop early and tells a failed download from one that never answered.
    Result Fetch(const std::string& url) {
        Result r;
        gallery->GetImage(url, [&r](bool ok, std::optional<Texture2D> image) {
            r = {true, ok, std::move(image)};
        });
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r.called && std::chrono::steady_clock::now() < end) {
            world.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(r.called) << url;
        return r;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        // With an error code passed in, a folder that cannot be opened gives an empty list instead
        // of an exception.
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path, ec))
            if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir.path).string());
        // Directory iteration has no fixed order, so the names are sorted to make comparisons
        // stable.
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(GalleryTest, ADownloadedImageIsDecodedAndKeptUnderANameOfOurOwn) {
    // Both the path and the query hold ../ steps, with %2F as an encoded slash. None of that text
    // may show up in the name of the kept file.
    const std::string url = server.Url("/img/..%2F..%2Fescape.png?name=../../x");
    Result r = Fetch(url);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->width, 6);
    EXPECT_EQ(r.image->rgba[0], 10);
    const std::string kept = gallery->CacheFileName(url);
    // Exactly one file exists, and its name is the one CacheFileName works out again from the
    // address, so the picture can be found later and nothing else is left behind.
    EXPECT_EQ(Files(), std::vector<std::string>{kept});
    EXPECT_TRUE(kept.starts_with("Gallery/"));
    // The prefix has 8 characters, so the whole name has 8 + 16 + 4 = 28.
    EXPECT_EQ(kept.size(), std::string("Gallery/").size() + 16 + 4);
    auto back = FileHelper::LoadTexture(kept);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, r.image->rgba);
}

TEST_F(GalleryTest, FailuresCallBackWithNothingAndWriteNothing) {
    const std::string cases[] = {
        server.Url("/garbage"),
        server.Url("/huge"),
        server.Url("/missing"),
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/img/a.png",
    };
    for (const std::string& url : cases) {
        Result r = Fetch(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_FALSE(r.image) << url;
    }
    // Three and not four, because the request to the closed port never reaches a handler.
    EXPECT_EQ(hits.load(), 3);
    // Addresses that are not web addresses are never fetched.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", ""}) {
        // Fetch expects a callback here too, so an address that is turned down must still be
        // answered.
        Result r = Fetch(url);
        EXPECT_FALSE(r.ok) << url;
    }
    EXPECT_EQ(hits.load(), 3);
    EXPECT_TRUE(Files().empty());
}

TEST_F(GalleryTest, SavedPicturesGetTimeStampedNamesInAPlainFolder) {
    Texture2D picture = Texture2D::Filled(3, 3, 1, 2, 3);
    auto first = gallery->SaveImageToGallery(picture);
    auto second = gallery->SaveImageToGallery(picture);  // the same instant
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, "Gallery/zavrik_20260101_120000_000.png");
    // The clock has not moved between the two calls, so the names would clash; the second gets _2
    // before the extension and the first file is kept.
    EXPECT_EQ(*second, "Gallery/zavrik_20260101_120000_000_2.png");
    EXPECT_FALSE(gallery->SaveImageToGallery(Texture2D{}));

    gallery->folderName = "../outside";
    auto third = gallery->SaveImageToGallery(picture);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->starts_with("Gallery/")) << "a folder name that is not plain is not used";
    gallery->folderName = "Shots";
    EXPECT_TRUE(gallery->SaveImageToGallery(picture)->starts_with("Shots/"));
    // Two files from the same instant, one from the replaced folder name and one in Shots make
    // four; the empty picture added none.
    EXPECT_EQ(Files().size(), 4u);
}
