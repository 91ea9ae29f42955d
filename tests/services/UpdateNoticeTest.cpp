// The update notice: when a document is due, what the notice shows and links to, and the fetch,
// which never goes to an address that is not https.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbCheckData.h"
#include "services/NimbGameConfig.h"
#include "test_support/LocalHttpServer.h"

using namespace zavrik;

TEST(UpdateNotice, ADocumentIsDueOnlyForAnOlderMajorOrMinor) {
    struct Case {
        const char* running;
        const char* document;
        bool due;
    };
    for (Case c : {Case{"1.9", "1.10", true}, Case{"2.0", "1.10", false}, Case{"1.10", "1.10", false},
                   Case{"1.3.7", "2.0.0", true}, Case{"1", "2.0", false}, Case{"1.0", "2", false},
                   Case{"1.x", "2.0", false}, Case{"1.0", "", false}, Case{"1.0", "1.-1", false},
                   Case{"0.9", "1.0 ", false}, Case{" 1.0", "2.0", false}}) {
        SCOPED_TRACE(std::string(c.running) + " against " + c.document);
        NimbCheckData d;
        d.version = c.document;
        EXPECT_EQ(d.IsShowPopup(c.running), c.due);
    }
}

// The link is the first one the notice may open: an https address or the store's scheme, else a
// web search for the game on an https search site.
TEST(UpdateNotice, TheLinkIsTheFirstOpenableOneElseASearch) {
    struct Case {
        const char* what;
        std::string android, other, site, link;
    };
    const std::string store = "market://details?id=com.tovra.zavrik";
    const Case cases[] = {
        {"the store's scheme", store, "https://x.example/other", "", store},
        {"an http link is passed over", "http://x.example/a", "https://x.example/b", "",
         "https://x.example/b"},
        {"script and file links are passed over", "javascript:alert(1)", "file:///etc/passwd",
         "https://search.example/s", "https://search.example/s?q=Zavrik+Dino+%26+Co"},
        {"a search site with a query", "", "", "https://search.example/s?lang=fr",
         "https://search.example/s?lang=fr&q=Zavrik+Dino+%26+Co"},
        {"a search site that is not https", "", "", "http://search.example/s", ""},
        {"a link with white space", "https://x.example/a b", "", "", ""},
        {"a bare scheme", "https://", "market://", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NimbCheckData d;
        d.link_android = c.android;
        d.link_other = c.other;
        EXPECT_EQ(UpdateNotice::From(d, "Zavrik Dino & Co", c.site).link, c.link);
    }
}

TEST(UpdateNotice, EmptyTextsFallBackAndBadDocumentsAreRefused) {
    auto d = NimbCheckData::Parse(R"({"version":"9.0","is_lock":true,"extra":1})");
    ASSERT_TRUE(d);
    UpdateNotice n = UpdateNotice::From(*d, "Zavrik", "");
    EXPECT_EQ(n.title, "NOTICE");
    EXPECT_EQ(n.content, "New version avaiable. Please update!");
    EXPECT_TRUE(n.isLock);
    for (const char* bad :
         {"", "[]", "{", R"({"version":2})", R"({"is_lock":"yes"})", R"({"title":null,"x")"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(NimbCheckData::Parse(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

namespace {

struct NoticeFixture : ::testing::Test {
    LocalHttpServer server;
    std::atomic<int> fetches{0};
    World world;
    HttpClient& http = world.Emplace<HttpClient>();
    NimbGameConfig& config = world.Get<NimbGameConfig>();
    std::vector<UpdateNotice> shown;

    NoticeFixture() {
        server.http.Get("/notice", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            res.set_content(R"({"version":"99.0","link_other":"https://x.example"})", "application/json");
        });
        server.Start();
        config.SetVersionGame("1.0");
        config.showUpdateNotice = [this](const UpdateNotice& n) {
            shown.push_back(n);
            return true;
        };
    }
    void Settle() {
        for (int i = 0; i < 100 && http.InFlight() > 0; ++i) http.Poll(20);
    }
};

}  // namespace

// An address that is not https is never fetched, and a stored document is not shown again at start.
TEST_F(NoticeFixture, AnAddressThatIsNotHttpsIsNeverFetched) {
    world.Get<PreferenceStore>().SetString(NimbGameConfig::kCheckData, R"({"version":"99.0"})");
    for (std::string url : {server.Url("/notice"), std::string("ftp://127.0.0.1/notice"), std::string("")}) {
        SCOPED_TRACE(url);
        config.urlCheck = url;
        config.Init(world);
        Settle();
    }
    EXPECT_EQ(fetches.load(), 0);
    EXPECT_EQ(http.RequestsSent(), 0u);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(config.checkData, R"({"version":"99.0"})") << "the stored document is read back";
}

// An https fetch that fails (here: the server speaks plain HTTP) shows nothing and keeps what was
// stored; a successful reply is stored and shown when due.
TEST_F(NoticeFixture, AFailedFetchShowsNothingAndAReplyIsStoredAndShown) {
    const std::string https = "https://127.0.0.1:" + std::to_string(server.port) + "/notice";
    world.Get<PreferenceStore>().SetString(NimbGameConfig::kCheckData, "{}");
    config.urlCheck = https;
    config.Init(world);
    EXPECT_EQ(http.RequestsSent(), 1u);
    Settle();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(world.Get<PreferenceStore>().GetString(NimbGameConfig::kCheckData), "{}");

    HttpResponse reply;
    reply.status = 200;
    reply.body =
        R"({"title":"Update","version":"1.1","is_lock":true,"link_android":"market://details?id=z"})";
    config.OnUpdateDocument(world, reply);
    EXPECT_EQ(world.Get<PreferenceStore>().GetString(NimbGameConfig::kCheckData), reply.body);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Update");
    EXPECT_EQ(shown[0].link, "market://details?id=z");
    EXPECT_TRUE(shown[0].isLock);

    // Not due, not a document, an error status, an empty body: nothing more is shown.
    for (auto [status, body] :
         {std::pair{200L, std::string(R"({"version":"1.0"})")}, std::pair{200L, std::string("<html>")},
          std::pair{500L, std::string("{}")}, std::pair{200L, std::string()}}) {
        reply.status = status;
        reply.body = body;
        config.OnUpdateDocument(world, reply);
    }
    EXPECT_EQ(shown.size(), 1u);
}
