/*
 * Covers the opponents' table from both sides: Parse is forgiving, dropping bad lines with a log
 * entry, while Check reports each problem as text. The last test runs both on the shipped table
 * and matches its countries against the flag pictures.
 */
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "profile/AssetStaticController.h"
#include "profile/RankData.h"

using namespace zavrik;

TEST(RankData, TheTableIsReadBestFirstAndBadLinesAreSkipped) {
    log::Capture capture;
    RankData r =
        RankData::Parse("Low,US,0\r\nbroken line\nMid,BR,12\nNo,Point,\nTwo,Commas,1,2\nTop,JP,30\n");
    ASSERT_EQ(r.datas.size(), 3u);
    EXPECT_EQ(r.datas[0].name, "Top");
    EXPECT_EQ(r.datas[0].country, "JP");
    EXPECT_EQ(r.datas[0].point, 30);
    EXPECT_EQ(r.datas[2].name, "Low") << "\\r\\n line ends are accepted";
    EXPECT_TRUE(capture.Contains("line 2 skipped"));
    EXPECT_TRUE(capture.Contains("line 4 skipped"));
    EXPECT_TRUE(capture.Contains("line 5 skipped"));
    EXPECT_FALSE(capture.Contains("line 7")) << "a final line end is not a line";
    EXPECT_TRUE(RankData::Parse("").datas.empty());
}

TEST(RankData, CheckListsEveryProblemOfATable) {
    std::string text = "a,US,0\n\nb,US,x\nc,US,5\nd,US,4";
    std::vector<std::string> p = RankData::Check(text, "rank.txt");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], "rank.txt: line 2: empty line");
    EXPECT_EQ(p[1], "rank.txt: line 3: expected name,country,point but found \"b,US,x\"");
    EXPECT_NE(p[2].find("rank.txt: line 5: point 4 is below line 4's 5"), std::string::npos) << p[2];
    EXPECT_EQ(p[3], "rank.txt: holds 3 opponents; the ladder needs at least 6");
}

TEST(RankData, TheShippedLadderIsSound) {
    std::string text = files::ReadAll(RankData::ShippedPath()).value();
    EXPECT_TRUE(RankData::Check(text, "rank.txt").empty());
    RankData r = RankData::Parse(text);
    ASSERT_EQ(r.datas.size(), 500u);
    EXPECT_EQ(r.datas.back().point, 0) << "the weakest opponent can always be passed";
    AssetStaticController pictures;
    pictures.LoadShipped();
    pictures.Start();
    std::set<std::string> names, countries;
    for (const RankItem& i : r.datas) {
        names.insert(i.name);
        countries.insert(i.country);
        // Getting the default picture back would mean the country has no flag of its own.
        EXPECT_NE(pictures.GetSpriteFlag(i.country), pictures.sprFlagDefault) << "no flag for " << i.country;
    }
    EXPECT_EQ(names.size(), 500u) << "every opponent has a name of their own";
    EXPECT_GE(countries.size(), 20u);
}
