// The blind box's rules without the screens: the configuration's reader and checks, the weighted
// draw, the board's scoring, the progress milestones and the results' payout.

#include <gtest/gtest.h>

#include <map>

#include "battle/data/BlindBoxConfig.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "screens/BlindBoxRules.h"

namespace zavrik {
namespace {

// Five weighted parts shared by the tests below. The last value of each wish row is its weight, so
// the weights 4, 8, 1 and 2 add up to 15. The three gold rewards differ (10, 30, 100), which makes
// a payout charged to the wrong class change the sum. Kind 9 sits at index 3, so an id mistaken
// for an index shows up as well.
BlindBoxConfig SmallConfig() {
    BlindBoxConfig c;
    c.buyConfig = {{0, 100, 5, 0}};
    // kinds 1..3 normal, 9 special
    c.wishConfig = {{1, 1, "blindbox/figure_1", "", false, 4},
                    {2, 2, "blindbox/figure_2", "", false, 8},
                    {3, 3, "blindbox/figure_3", "", false, 1},
                    {9, 9, "blindbox/figure_9", "", true, 2}};
    c.progressBonus = 10;
    c.bonusChestNormal = 1;
    c.bonusChestSpecial = 3;
    c.goldRewardNormal = 10;
    c.goldRewardWish = 30;
    c.goldRewardSpecial = 100;
    return c;
}

TEST(BlindBoxConfig, TheShippedFileIsValid) {
    const std::string path = BlindBoxConfig::ShippedPath(Resources());
    ASSERT_FALSE(path.empty());
    BlindBoxConfig::ReadResult r = BlindBoxConfig::ReadFile(path);
    EXPECT_TRUE(r.ok()) << (r.problems.empty() ? "" : r.problems.front());
    EXPECT_FALSE(r.config.GetListSelect().empty());
}

// Each text is read on its own and only has to produce the expected problem among those reported.
// It may leave out other fields or hold further problems without spoiling its case.
TEST(BlindBoxConfig, ReaderNamesEveryProblemWithItsField) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The last but one row has two weights of 2000000000. Each fits in 32 bits, but their sum of
    // 4000000000 is past 2147483647, so the check must add them in a wider type to name the true
    // total.
    const Case cases[] = {
        {"{", "f.json: parse error"},
        {"[]", "f.json: (top level): expected an object, found a list"},
        {R"({"buyConfig": [], "wishConfig": [], "progressBonus": 1, "bonusChestNormal": 1,
             "bonusChestSpecial": 1, "goldRewardNormal": 1, "goldRewardWish": 1, "goldRewardSpecial": 1})",
         "f.json: buyConfig: needs at least one pack"},
        {R"({"progressBonus": 1.5})", "f.json: progressBonus: expected a whole number, found 1.5"},
        {R"({"progressBonus": 1e12})", "f.json: progressBonus: 1000000000000.0 is out of the 32-bit range"},
        {R"({"goldRewardWish": -1})", "f.json: goldRewardWish: -1 must be at least 0"},
        {R"({"bonusChestNormal": 1, "misspelt": 2})", "f.json: misspelt: unknown field"},
        {R"({"buyConfig": [{"id": 0, "money": 1, "count": 0, "countAdsPerday": 0},
                           {"id": 0, "money": 1, "count": 1, "countAdsPerday": 0}]})",
         "f.json: buyConfig[1].id: 0 is used by an earlier pack"},
        {R"({"buyConfig": [{"id": 0, "money": 1, "count": 0, "countAdsPerday": 0}]})",
         "f.json: buyConfig[0].count: 0 must be at least 1"},
        {R"({"wishConfig": [{"id": 1, "sprIcon": "", "rate": 0}]})",
         "f.json: wishConfig[0].sprIcon: must name a sprite"},
        {R"({"wishConfig": [{"id": 1, "sprIcon": "a", "rate": 0}]})",
         "f.json: wishConfig: the weights add up to 0"},
        {R"({"wishConfig": [{"id": 1, "sprIcon": "a", "rate": 2000000000},
                            {"id": 2, "sprIcon": "a", "rate": 2000000000}]})",
         "f.json: wishConfig: the weights add up to 4000000000, beyond 32 bits"},
        {R"({"wishConfig": [{"id": 1, "sprIcon": "a", "rate": 5, "special": "yes"}]})",
         "f.json: wishConfig[0].special: expected true or false, found the text \"yes\""},
    };
    for (const Case& c : cases) {
        BlindBoxConfig::ReadResult r = BlindBoxConfig::Read(c.text, "f.json");
        bool found = false;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a message may go on with more detail after the expected words.
        for (const std::string& p : r.problems) found = found || p.rfind(c.problem, 0) == 0;
        std::string all;
        for (const std::string& p : r.problems) all += "\n  " + p;
        EXPECT_TRUE(found) << c.text << "\nexpected: " << c.problem << "\ngot:" << all;
    }
}

// A value of the wrong type leaves nothing to check, so a later check of the same field must not
// add a second message about it.
TEST(BlindBoxConfig, AFieldThatFailsToReadIsNotReportedTwice) {
    BlindBoxConfig::ReadResult r = BlindBoxConfig::Read(R"({"progressBonus": "ten"})", "f.json");
    int mentions = 0;
    // The comparison adds 1 for a message that names the field, however often the name occurs in
    // it, so this counts messages and not occurrences.
    for (const std::string& p : r.problems) mentions += p.find("progressBonus") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// Every roll r of [0, total) is walked: each kind wins exactly its weight, the wished kind its
// reduced weight, and a last kind of weight 1 can be drawn.
TEST(BlindBoxConfig, EachKindWinsExactlyItsWeightOfRolls) {
    const BlindBoxConfig c = SmallConfig();
    // Wish 0 matches no kind in this configuration, so it covers the unreduced weights 4, 8, 1, 2
    // with their total of 15. The other three each reduce one kind.
    for (int32_t wish : {0, 1, 2, 3}) {
        const std::vector<int32_t> w = c.DrawWeights(wish);
        int64_t total = 0;
        for (int32_t x : w) total += x;
        std::vector<int64_t> wins(w.size(), 0);
        // KindForRoll returns an index into the weights, not a kind id. For wish 2 the total is
        // 13, and the rolls 0 to 12 must give 4, 6, 1 and 2 wins to the indexes 0 to 3.
        for (int64_t r = 0; r < total; ++r) ++wins[BlindBoxConfig::KindForRoll(w, r)];
        for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(wins[i], w[i]) << "wish " << wish << ", kind " << i;
    }
    // The wished kind draws int(rate x 0.75): 8 -> 6, 4 -> 3, 1 -> 0.
    EXPECT_EQ(c.DrawWeights(2), (std::vector<int32_t>{4, 6, 1, 2}));
    // Only the wished entry changes and the lost weight goes to no other kind, so the total falls
    // from 15 to 14 here.
    EXPECT_EQ(c.DrawWeights(1), (std::vector<int32_t>{3, 8, 1, 2}));
    // 1 x 0.75 is cut to 0, so a wished kind of weight 1 cannot be drawn at all.
    EXPECT_EQ(c.DrawWeights(3), (std::vector<int32_t>{4, 8, 0, 2}));
    // A table that begins with weight 0: the first roll already belongs to the second kind.
    EXPECT_EQ(BlindBoxConfig::KindForRoll({0, 1, 1}, 0), 1u);
    // The second kind covers roll 0 only. Roll 1 equals the sum of the weights so far and must
    // already pass on to the third kind.
    EXPECT_EQ(BlindBoxConfig::KindForRoll({0, 1, 1}, 1), 2u);
}

TEST(BlindBoxConfig, TheDrawFollowsTheWeights) {
    const BlindBoxConfig c = SmallConfig();
    // A fixed seed repeats the same draws on each run. With 15000 of them the standard error is
    // below 0.005 for these shares, so the tolerances leave ample room.
    Random random(3);
    std::map<int32_t, int> seen;
    const int n = 15000;
    for (int i = 0; i < n; ++i) ++seen[c.RandomRewardItem(2, random).id];
    // weights 4, 6, 1, 2 of 13
    EXPECT_NEAR(seen[1] / double(n), 4 / 13.0, 0.02);
    // Without the reduction the share would be 8 / 15, about 0.53, instead of 6 / 13, about 0.46.
    // The tolerance of 0.02 is small enough to tell the two apart.
    EXPECT_NEAR(seen[2] / double(n), 6 / 13.0, 0.02);
    EXPECT_NEAR(seen[3] / double(n), 1 / 13.0, 0.01);
    EXPECT_NEAR(seen[9] / double(n), 2 / 13.0, 0.015);
    EXPECT_EQ(c.GetListSelect().size(), 3u);  // the special kind is never a wish
}

TEST(BlindBoxRules, ScoringTakesKindsInOrderSpecialsAndWishesAloneOthersInPairs) {
    const BlindBoxConfig c = SmallConfig();
    // board: 1 3 2 1 9 1 2 3 3 — wish 2
    const std::vector<int32_t> board = {1, 3, 2, 1, 9, 1, 2, 3, 3};
    // Kinds are taken in the order they first appear on the board: 1, 3, 2, 9. A kind is finished
    // before the next begins, so the 2 at index 6 is scored before the 9 at index 4.
    const BlindBoxScoring s = ScoreBlindBoxBoard(c, board, 2);
    struct Step {
        // Figures are positions on the board, not kind ids.
        std::vector<size_t> figures;
        int32_t kind, progress, tally, boxes;
    };
    const std::vector<Step> want = {
        {{0, 3}, 1, 1, 2, 1},                     // a pair of 1; the third 1 stays
        {{1, 7}, 3, 1, 2, 1},                     // a pair of 3; the third 3 stays
        {{2}, 2, 1, 1, 1},                        // wished, alone
        {{6}, 2, 1, 1, 1},    {{4}, 9, 3, 1, 3},  // special: progress and boxes = bonusChestSpecial
    };
    // A fatal check, because the loop below indexes the steps by the expected count.
    ASSERT_EQ(s.steps.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(s.steps[i].figures, want[i].figures) << i;
        EXPECT_EQ(s.steps[i].kindId, want[i].kind) << i;
        EXPECT_EQ(s.steps[i].progress, want[i].progress) << i;
        EXPECT_EQ(s.steps[i].tally, want[i].tally) << i;
        EXPECT_EQ(s.steps[i].boxes, want[i].boxes) << i;
    }
    EXPECT_EQ(s.remaining, (std::vector<size_t>{5, 8}));
    // The boxes of the five steps: 1 + 1 + 1 + 1 + 3.
    EXPECT_EQ(s.extraBoxes, 7);

    // A single figure of another kind waits; its partner in a later batch makes the pair.
    EXPECT_TRUE(ScoreBlindBoxBoard(c, {3}, 2).steps.empty());
    EXPECT_EQ(ScoreBlindBoxBoard(c, {3, 3}, 2).steps.size(), 1u);
    EXPECT_TRUE(ScoreBlindBoxBoard(c, {}, 2).steps.empty());
}

TEST(BlindBoxRules, MilestonesDoubleTheTargetAndGrantOneToThreeBoxes) {
    Random random(5);
    int32_t target = 10;
    // One short of the target grants nothing and leaves the target as it was.
    EXPECT_EQ(BlindBoxMilestone(9, target, random), 0);
    EXPECT_EQ(target, 10);
    std::vector<int32_t> targets;
    int32_t progress = 0;
    // Progress passes the targets 10, 20, 40 and 80 at 12, 21, 42 and 81, which takes 27 rounds.
    // The limit of 50 only stops the loop if the milestones fail to come.
    for (int i = 0; i < 50 && targets.size() < 4; ++i) {
        progress += 3;
        const int32_t more = BlindBoxMilestone(progress, target, random);
        if (more == 0) continue;
        EXPECT_GE(more, 1);
        EXPECT_LE(more, 3);
        targets.push_back(target);
    }
    EXPECT_EQ(targets, (std::vector<int32_t>{20, 40, 80, 160}));  // progress is never reset
    int32_t huge = 2000000000;
    // The same variable serves as progress and target, so the target is exactly met, which counts
    // as reached. Doubling it would give 4000000000, so it is held at the largest 32-bit value.
    BlindBoxMilestone(huge, huge, random);
    EXPECT_EQ(huge, INT32_MAX);  // no overflow to a negative target
}

TEST(BlindBoxRules, ResultsSortTheTallyAndPayByClass) {
    const BlindBoxConfig c = SmallConfig();
    const std::vector<BlindBoxCount> tally = {
        {1, 4, false, false}, {2, 2, false, false}, {3, 0, false, false}, {9, 1, false, true}};
    const BlindBoxResults r = ComputeBlindBoxResults(c, tally, 2);
    std::vector<int32_t> order;
    for (const BlindBoxCount& e : r.sorted) order.push_back(e.id);
    // Ascending by count: 0, 1, 2, 4.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 9, 2, 1}));
    // Kind 2 is paid 30 a piece because it is the wish passed in, although its row in the tally
    // carries no such mark. The sum is 200.
    EXPECT_EQ(r.gold, 4 * 10 + 2 * 30 + 0 * 10 + 1 * 100);
    EXPECT_EQ(r.total, 7);
    // The cells: every special kind (a configuration may have several), the wish, the others.
    std::vector<int32_t> cells;
    for (const BlindBoxCount* e : r.Cells()) cells.push_back(e->id);
    // The special kind and the wish come first whatever their counts. The others follow in the
    // sorted order, so 3 with a count of 0 precedes 1 with 4.
    EXPECT_EQ(cells, (std::vector<int32_t>{9, 2, 3, 1}));
    BlindBoxConfig two = c;
    two.wishConfig.push_back({10, 10, "blindbox/figure_10", "", true, 1});
    std::vector<BlindBoxCount> withTwo = tally;
    // The new special kind has the highest count, 5, and yet must come before the wish. Within the
    // special kinds the lower count still leads.
    withTwo.push_back({10, 5, false, true});
    cells.clear();
    const BlindBoxResults r2 = ComputeBlindBoxResults(two, withTwo, 2);
    for (const BlindBoxCount* e : r2.Cells()) cells.push_back(e->id);
    EXPECT_EQ(cells, (std::vector<int32_t>{9, 10, 2, 3, 1}));
    // Large games stay exact (no 32-bit overflow of count x reward).
    const BlindBoxResults big = ComputeBlindBoxResults(c, {{9, 2000000000, false, true}}, 2);
    // The expected value is widened before the multiplication too, since 200000000000 does not fit
    // in 32 bits.
    EXPECT_EQ(big.gold, int64_t(2000000000) * 100);
}

}  // namespace
}  // namespace zavrik
