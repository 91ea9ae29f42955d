/*
 * Parses links as text first, covering the parts of a good link and the reason given for each bad
 * one, and then passes links through NimbDeepLinkManager. The manager keeps the last accepted link
 * and calls its listener for it, while a refused link changes neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "services/DeepLink.h"
#include "services/NimbDeepLinkManager.h"

using namespace zavrik;

TEST(DeepLink, TakesOnlyTheGamesSchemeAndDecodesItsParts) {
    // Spaces around the link are trimmed and the scheme is put in lower case, but the rest of url
    // stays encoded; only the parts are decoded.
    auto link = DeepLink::Parse("  ZAVRIK://reward/gold%20pack?amount=500&note=a%26b%3Dc&flag&&x=1#frag\n");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, "zavrik://reward/gold%20pack?amount=500&note=a%26b%3Dc&flag&&x=1#frag");
    EXPECT_EQ(link->host, "reward");
    EXPECT_EQ(link->path, "/gold pack");
    EXPECT_EQ(link->Param("amount"), "500");
    // The query is split at & and = before its escapes are decoded. Decoding first would turn %26
    // into a separator and cut this value off after "a".
    EXPECT_EQ(link->Param("note"), "a&b=c");
    // A parameter without "=" is present with an empty value, unlike a missing one, which gives no
    // value at all.
    EXPECT_EQ(link->Param("flag"), "");
    EXPECT_EQ(link->Param("x"), "1");
    EXPECT_FALSE(link->Param("frag"));
    // The four are amount, note, flag and x; the empty piece between the two & signs is dropped.
    EXPECT_EQ(link->query.size(), 4u);

    auto bare = DeepLink::Parse("zavrik://open");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "open");
    EXPECT_EQ(bare->path, "");
    EXPECT_TRUE(bare->query.empty());
}

// The length 12 given with the embedded zero byte keeps the whole text, which would otherwise end
// at "a". The too long link has 9 + 2048 characters.
TEST(DeepLink, RefusesEverythingElseWithAReason) {
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"   \n", "empty"},
        {"https://zavrik.example/open", "not the game's scheme"},
        {"zavrikx://open", "not the game's scheme"},
        {"zav://open", "not the game's scheme"},
        {"file:///etc/passwd", "not the game's scheme"},
        {"zavrik:open", "no \"//\" after the scheme"},
        {"zavrik://open a", "not printable ASCII"},
        {"zavrik://caf\xc3\xa9", "not printable ASCII"},
        {std::string("zavrik://a\0b", 12), "not printable ASCII"},
        {"zavrik://a%2", "a broken % escape"},
        {"zavrik://a%zz", "a broken % escape"},
        {"zavrik://" + std::string(DeepLink::kMaxLength, 'a'), "longer than 2048 characters"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(DeepLink::Parse(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(NimbDeepLinkManager, RecordsTheLaunchLinkAndEachLinkTakenAndKeepsRefusedOnesOut) {
    World world;
    auto* m = world.CreateObject("Links")->AddComponent<NimbDeepLinkManager>();
    std::vector<std::string> hosts;
    // The listener is set before the launch link, because SetLaunchLink reports an accepted link
    // through it as well; that is where "start" in the list comes from.
    m->onDeepLinkActivated = [&](const DeepLink& l) { hosts.push_back(l.host); };
    m->SetLaunchLink("");
    EXPECT_EQ(m->deeplinkURL, NimbDeepLinkManager::kNone);
    m->SetLaunchLink("zavrik://start");
    EXPECT_EQ(m->deeplinkURL, "zavrik://start");

    log::Capture capture;
    EXPECT_FALSE(m->OnDeepLinkActivated("https://evil.example/?token=s3cret"));
    EXPECT_EQ(m->deeplinkURL, "zavrik://start") << "a refused link changes nothing";
    EXPECT_TRUE(m->OnDeepLinkActivated("zavrik://shop?session=s3cret"));
    EXPECT_EQ(m->deeplinkURL, "zavrik://shop?session=s3cret");
    EXPECT_EQ(hosts, (std::vector<std::string>{"start", "shop"}));
    EXPECT_TRUE(capture.Contains("was refused: not the game's scheme"));
    EXPECT_FALSE(capture.Contains("s3cret")) << "what a link carries stays out of the log";
}
