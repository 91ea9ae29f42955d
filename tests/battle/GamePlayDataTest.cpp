/*
 * Checks the battle tuning table against values that can be worked out on paper. All but the last
 * test start from SmallTable, call one family of formulas and compare the results. Formulas that
 * draw from a Random run many times on a fixed seed and are judged by range, by the set of values
 * seen or by their share. The table is returned by value, so a test can change its copy without
 * touching another test. The last test builds small records directly instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "battle/data/GamePlayData.h"

using namespace zavrik;

namespace {

// A small table with round numbers, so every expected value can be worked out by hand.
GamePlayData SmallTable() {
    // Nearly all expected values below derive from these settings, so changing one number here
    // means working several tests out again.
    GamePlayData d;
    d.dTmin = 0.5f;
    d.dTmax = 1.0f;
    d.tFrenzy = 40;
    // A row is first level, last level and value, with both ends included: level 5 takes 2.0 and
    // level 6 takes 1.0. Level 11 lies outside listT and level 21 outside listK, which gives the
    // tests a level without a row.
    d.listT = {{1, 5, 2.0f}, {6, 10, 1.0f}};
    d.listK = {{1, 10, 100.0f}, {11, 20, 0.0f}};
    d.streakGrowth = 0.1f;
    d.streakTStart = 3.0f;
    d.streakTMin = 1.0f;
    d.streakTGround = 0.5f;
    d.mPoint = 1.5f;
    d.startPoint = 10;
    d.kKill = 1.5f;
    d.startKill = 5;
    d.growthKill = 2;
    d.killRequireMax = 40;
    d.enemyIDs = {3, 5, 7};
    d.bonusRates = {
        {BonusType::HEART, 1, 0, "Heal"},          {BonusType::LEVEL_MAX, 1, 8, "Max {0}"},
        {BonusType::EXP_X2, 1, 10, "Double {0}"},  {BonusType::BOOM, 1, 0, "Boom"},
        {BonusType::IMMORTAL, 1, 5, "Shield {0}"},
    };
    DataCharactor c;
    c.id = 1003;
    // The ids leave a gap at 1004, so a lookup can fail between two characters that exist.
    d.dataChars.push_back(c);
    c.id = 1005;
    d.dataChars.push_back(c);
    d.frenzies = {FrenzyType::CRAZY_DINO};
    return d;
}

}  // namespace

TEST(GamePlayData, EnemyPointsAndExperienceNeeds) {
    GamePlayData d = SmallTable();
    struct Case {
        int32_t level, streak;
        double points;
    };
    const Case cases[] = {
        {1, 0, 10},  // startPoint
        {2, 0, 15},
        {3, 0, 22},  // 22.5 floored
        {5, 0, 50},  // 1.5^4 x 10 = 50.625
        // The streak factor is single precision: 1 + 0.1f x 3 is 1.29999995f, so 12, not 13.
        {1, 3, 12},
        {2, 1, 16},  // 15 x 1.1f = 16.5000004
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetEnemyPoint(c.level, c.streak), c.points)
            << "level " << c.level << " streak " << c.streak;

    // (lv - 1)^1.5 x 2 + 5, capped at 40.
    EXPECT_EQ(d.GetKillRequire(1), 5) << "0 to a positive power is 0";
    EXPECT_EQ(d.GetKillRequire(2), 7);
    // 4^1.5 is 8, and 8 x 2 + 5 = 21, still under the cap.
    EXPECT_EQ(d.GetKillRequire(5), 21);
    EXPECT_EQ(d.GetKillRequire(10), 40) << "59 is capped";
    EXPECT_EQ(d.GetKillRequire(100000), 40);
    // The points of a level-3 enemy without a streak times the kills needed at level 5: 22 x 21 =
    // 462. The arguments feed different formulas and can't be swapped.
    EXPECT_EQ(d.GetExpRequire(3, 5), 22.0 * 21);
}

TEST(GamePlayData, AKillsCoinGrowsWithTheEnemyLevel) {
    GamePlayData d = SmallTable();
    EXPECT_EQ(d.GetKillGold(30, 7), 7) << "flat unless the table says otherwise";
    d.goldGrowth = 1.1f;
    struct Case {
        int32_t level, roll, gold;
    };
    const Case cases[] = {
        {1, 9, 9},             // a level-1 enemy pays the drawn value
        {2, 9, 9},             // 9.9 floored
        {11, 5, 12},           // 1.1^10 x 5 = 12.97
        {0, 4, 4},             // a level below 1 never pays less than the drawn value
        {400, 9, 2147483647},  // saturates instead of overflowing
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetKillGold(c.level, c.roll), c.gold) << "level " << c.level << " roll " << c.roll;
}

TEST(GamePlayData, SpawnIntervalByLevel) {
    GamePlayData d = SmallTable();
    Random random(7);
    for (int i = 0; i < 200; ++i) {
        // The row value plus a random part between dTmin and dTmax: 2.0 + [0.5, 1.0] here, and 1.0
        // + [0.5, 1.0] for level 6.
        float t = d.GetTimeSpwanNext(5, random);  // last level of the first row
        EXPECT_GE(t, 2.5f);
        EXPECT_LE(t, 3.0f);
        t = d.GetTimeSpwanNext(6, random);
        EXPECT_GE(t, 1.5f);
        EXPECT_LE(t, 2.0f);
    }
    // A level no row covers: exactly one second, and nothing is drawn.
    Random a(9), b(9);
    EXPECT_EQ(d.GetTimeSpwanNext(11, a), 1.0f);
    // Both generators began with the same seed, so equal next values prove that the call above
    // took no number from a.
    EXPECT_EQ(a.Next(), b.Next());
}

TEST(GamePlayData, EnemyLevelOfASpawn) {
    GamePlayData d = SmallTable();
    Random random(11);
    std::set<int32_t> seen10, seen15;
    int weaker = 0;
    // With 4000 rolls the standard error of a 75 % share is about 0.007, so the tolerance of 0.03
    // used below is more than four times that.
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        // Row value 100 with a full frenzy countdown: the roll is always at or below the threshold.
        EXPECT_EQ(d.GetEnemyLevelSpwam(1, 40, random), 1);
        seen10.insert(d.GetEnemyLevelSpwam(10, 40, random));
        // Row value 0: stronger enemies, 1 to 5 levels above.
        seen15.insert(d.GetEnemyLevelSpwam(15, 40, random));
        // An empty countdown takes 75 % of the row value.
        if (d.GetEnemyLevelSpwam(10, 0, random) <= 10) ++weaker;
    }
    // A weaker enemy is at most two levels below the player. At level 1 the same subtraction is
    // held at 1, as the loop checks.
    EXPECT_EQ(seen10, (std::set<int32_t>{8, 9, 10}));
    EXPECT_EQ(seen15, (std::set<int32_t>{16, 17, 18, 19, 20}));
    EXPECT_NEAR(weaker / double(n), 0.75, 0.03);
    EXPECT_EQ(d.GetEnemyLevelSpwam(21, 40, random), 21) << "no row: the player's level";
}

TEST(GamePlayData, EnemyModelsWrapAroundTheSpeciesList) {
    GamePlayData d = SmallTable();
    struct Case {
        int32_t level, id, loop;
    };
    // With three species the index is (level - 1) % 3 and the loop number (level - 1) / 3. Level 6
    // gives 5 % 3 = 2, which is id 7, and 5 / 3 = 1.
    const Case cases[] = {{1, 3, 0}, {3, 7, 0}, {4, 3, 1}, {6, 7, 1}, {7, 3, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.GetEnemyIdByLevel(c.level), c.id) << c.level;
        EXPECT_EQ(d.GetEnemyLoopNumber(c.level), c.loop) << c.level;
    }
}

TEST(GamePlayData, BonusChoiceSkipsWhatCannotDropAndFollowsTheWeights) {
    GamePlayData d = SmallTable();
    Random random(3);
    std::map<BonusType, int> heartMax, timedRunning;
    for (int i = 0; i < 2000; ++i) {
        // The first argument says that the hearts are full, the second names the timed bonus now
        // running. Each strikes out its own candidates before the weighted draw.
        const DataBonusRate* a = d.GetBonusType(true, BonusType::NONE, random);
        const DataBonusRate* b = d.GetBonusType(false, BonusType::EXP_X2, random);
        if (a) ++heartMax[a->bonusType];
        if (b) ++timedRunning[b->bonusType];
    }
    EXPECT_EQ(heartMax.count(BonusType::HEART), 0u);
    // Five entries less HEART.
    EXPECT_EQ(heartMax.size(), 4u);
    // While a timed bonus runs only the instant ones (time 0 or less) come.
    EXPECT_EQ(timedRunning.size(), 2u);
    EXPECT_EQ(timedRunning.count(BonusType::HEART) + timedRunning.count(BonusType::BOOM), 2u);

    // Weights: 3 to 1.
    d.bonusRates = {{BonusType::HEART, 3, 0, "a"}, {BonusType::BOOM, 1, 0, "b"}};
    int hearts = 0;
    // Neither entry is struck out with these arguments, so the result is used without a null
    // check.
    for (int i = 0; i < 4000; ++i)
        hearts += d.GetBonusType(false, BonusType::NONE, random)->bonusType == BonusType::HEART;
    EXPECT_NEAR(hearts / 4000.0, 0.75, 0.03);

    // Nothing can drop: none, and the caller retries later.
    d.bonusRates = {{BonusType::HEART, 1, 0, "a"}, {BonusType::EXP_X2, 1, 10, "b"}};
    // Full hearts strike out HEART and the running bonus strikes out the entry with time 10, which
    // leaves no candidate.
    EXPECT_EQ(d.GetBonusType(true, BonusType::EXP_X2, random), nullptr);

    EXPECT_EQ(d.GetBonusType(BonusType::EXP_X2)->desc, "b");
    EXPECT_EQ(d.GetBonusType(BonusType::BOOM), nullptr);
    EXPECT_EQ(d.GetCharactorDataById(1005)->id, 1005);
    EXPECT_EQ(d.GetCharactorDataById(1004), nullptr);
}

TEST(GamePlayData, StreakWindowAndBonus) {
    GamePlayData d = SmallTable();
    EXPECT_EQ(d.GetStreakTime(1), 3.0f);
    EXPECT_EQ(d.GetStreakTime(2), 2.5f);
    // 3.0 - 0.5 x 4 = 1.0 lands exactly on streakTMin. At 50 kills the same line would give -21.5,
    // and the minimum holds it at 1.0.
    EXPECT_EQ(d.GetStreakTime(5), 1.0f);
    EXPECT_EQ(d.GetStreakTime(50), 1.0f);
    EXPECT_FLOAT_EQ(d.GetStreakBonus(4), 0.4f);
}

TEST(GamePlayData, FrenzyListOverride) {
    using F = FrenzyType;
    struct Case {
        const char* text;
        std::vector<F> result;
    };
    const std::vector<F> before{F::CRAZY_DINO};
    // An accepted text replaces the whole list, keeping its order and its repeats. A single bad
    // entry rejects all of it: in "2,x" the readable 2 is not taken either.
    const Case cases[] = {
        {"2,4,2", {F::METEOR_RAIN, F::DINO_BOSS, F::METEOR_RAIN}},
        {" 3 , 1", {F::DINO_CIRCLE, F::CRAZY_DINO}},
        {"", before},
        {"2,x", before},
        {"2,,4", before},
        {"2.5", before},
        {"1,", before},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that a list accepted earlier can't pass for the untouched
        // one.
        GamePlayData d = SmallTable();
        d.SetFrenzyList(c.text);
        EXPECT_EQ(d.frenzies, c.result) << '"' << c.text << '"';
    }
}

TEST(GamePlayData, RecordHelpers) {
    DataTree tree;
    tree.times = {10, 20, 30};
    EXPECT_EQ(tree.GetTime(0), 10);
    EXPECT_EQ(tree.GetTime(2), 30);
    // An index past the end, or a negative one, gives the last entry.
    EXPECT_EQ(tree.GetTime(7), 30);
    EXPECT_EQ(tree.GetTime(-1), 30);
    EXPECT_EQ(tree.GetPrice(0), 0) << "an empty list";

    // Both placeholders receive the time rounded to a whole number. With time 0 there is nothing
    // to fill in and the text comes back as it is.
    DataBonusRate r{BonusType::EXP_X2, 1, 7.6f, "Double for {0}s, {0}!"};
    EXPECT_EQ(r.GetDesc(), "Double for 8s, 8!");
    r.time = 2.5f;
    EXPECT_EQ(r.GetDesc(), "Double for 3s, 3!") << "halves round away from zero";
    r.time = 0;
    EXPECT_EQ(r.GetDesc(), "Double for {0}s, {0}!");

    DataCharactor c;
    c.bonusExpBase = 12.5f;
    c.kBonusExp = 1.5f;
    c.priceBase = 100;
    c.kPrice = 50;
    EXPECT_EQ(c.GetExpBonus(1), 12.5f);
    // 12.5 + 1.5 x (3 - 1): level 1 gets the plain base.
    EXPECT_EQ(c.GetExpBonus(3), 15.5f);
    // 100 + 50 x 3: unlike the experience bonus, the price counts the full level, so level 1
    // already costs more than the base.
    EXPECT_EQ(c.GetPriceUpgrade(3), 250.0f) << "the price of going from 3 to 4";
}
