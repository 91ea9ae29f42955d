/*
 * Exercises the asset component's look-ups: which sprite an index, bonus type or country code
 * yields, which player name is drawn, and what comes back when the key is out of range or the list
 * is empty. The tests fill the public lists by hand or load the shipped ones and then call Start,
 * which prepares what the look-ups use. The last test ties the shipped sprite names to drawings
 * that exist on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/World.h"
#include "profile/AssetStaticController.h"

using namespace zavrik;

TEST(AssetStaticController, PictureLookUpsFallBackToTheFirstOrTheDefault) {
    World world;
    AssetStaticController& a = *world.CreateObject("Assets")->AddComponent<AssetStaticController>();
    world.CreateObject("Assets2")->AddComponent<AssetStaticController>();
    // One frame is enough for the duplicate to remove its object, while the copy created first
    // stays the instance.
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Assets2"), nullptr) << "a second copy destroys itself";
    a.sprDinoIcon = {"Dino/Icon/1", "Dino/Icon/2", "Dino/Icon/3"};
    a.sprBonusIcon = {"Bonus/HEART", "Bonus/LEVEL_MAX", "Bonus/EXP_X2", "Bonus/BOOM", "Bonus/IMMORTAL"};
    a.sprFlagDefault = "Flags/UNKNOWN";
    a.sprCountryFlag = {"Flags/US", "Flags/VN", "Other/US"};
    a.Start();
    EXPECT_EQ(AssetStaticController::Instance(), &a);

    // Indices count from 1, so 3 is the last picture; 0, -5 and 4 lie outside the list and yield
    // picture 1.
    const std::pair<int32_t, const char*> dino[] = {
        {1, "Dino/Icon/1"}, {0, "Dino/Icon/1"}, {-5, "Dino/Icon/1"}, {3, "Dino/Icon/3"}, {4, "Dino/Icon/1"}};
    for (auto [index, sprite] : dino) EXPECT_EQ(a.GetSpriteDino(index), sprite) << index;
    EXPECT_EQ(a.GetAvatarDino(1), "") << "an empty list";
    EXPECT_EQ(a.GetSpriteBonus(BonusType::HEART), "Bonus/HEART");
    EXPECT_EQ(a.GetSpriteBonus(BonusType::IMMORTAL), "Bonus/IMMORTAL");
    EXPECT_EQ(a.GetSpriteBonus(BonusType::MONEY), "Bonus/HEART") << "past the end";

    // The code is compared without regard to case with the name after the slash, so "vn" finds
    // "Flags/VN".
    EXPECT_EQ(a.GetSpriteFlag("vn"), "Flags/VN");
    EXPECT_EQ(a.GetSpriteFlag("US"), "Flags/US") << "a second picture of the same name is skipped";
    EXPECT_EQ(a.GetSpriteFlag("ZZ"), "Flags/UNKNOWN");
    EXPECT_EQ(a.GetSpriteFlag(""), "Flags/UNKNOWN");
}

TEST(AssetStaticController, NameList) {
    AssetStaticController a;
    a.usernameData = "Kenji|Maria_S|xXRexXx\n";
    // Start splits the text at the bars and drops the final line break, which would otherwise stay
    // attached to the third name.
    a.Start();
    EXPECT_EQ(a.usernames, (std::vector<std::string>{"Kenji", "Maria_S", "xXRexXx"}));
    // The fixed seed makes the 100 draws repeatable, so seeing all three names does not vary
    // between runs.
    Random random(5);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(a.GetUsernameRandom(random));
    EXPECT_EQ(seen.size(), 3u);
    a.usernameData.clear();
    a.Start();
    EXPECT_EQ(a.GetUsernameRandom(random), "");

    AssetStaticController shipped;
    shipped.LoadShipped();
    shipped.Start();
    EXPECT_GE(shipped.usernames.size(), 300u);
    EXPECT_EQ(shipped.GetSpriteDino(12), "Dino/Icon/12");
    EXPECT_EQ(shipped.GetSpriteFlag("br"), "flags/BR");
}

TEST(AssetStaticController, ShippedPicturesAreSpritesOfTheArt) {
    AssetStaticController shipped;
    shipped.LoadShipped();
    shipped.Start();
    // A sprite "<atlas>/<name>" is drawn from assets/art/<atlas>/<name>.svg.
    auto drawn = [](const SpriteRef& s) {
        return std::filesystem::is_regular_file(std::string(ZAVRIK_ASSET_DIR) + "/art/" + s + ".svg");
    };
    ASSERT_EQ(shipped.sprBonusIcon.size(), 5u);
    for (const SpriteRef& s : shipped.sprBonusIcon) EXPECT_TRUE(drawn(s)) << s;
    EXPECT_TRUE(drawn(shipped.sprFlagDefault));
    EXPECT_GE(shipped.sprCountryFlag.size(), 20u);
    for (const SpriteRef& s : shipped.sprCountryFlag) EXPECT_TRUE(drawn(s)) << s;
    EXPECT_EQ(shipped.GetSpriteFlag("XX"), "flags/default");
}
