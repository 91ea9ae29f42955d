// The kill collection: one cell per enemy level with its kills and colours, cells built once and
// reused, opened from the menu and closed through its button.
#include "ScreensFixture.h"
#include "screens/LKill.h"
#include "screens/LMainMenu.h"
#include "ui/UiTemplate.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Each test edits the profile in bw.db, shows the LKill layer and reads its cells and colours
// back. A showing takes its figures from the profile of that moment, so a change to the kills
// comes before Show, and a second look needs Hide and Show again. Show also fills the kill pointer
// that ActiveRows and Row read, so neither may run before it.
struct KillCollectionTest : ScreensTest {
    LKill* kill = nullptr;

    // Starts each test from an empty kill list and a zero total, so the counts below come from the
    // test's own calls alone.
    KillCollectionTest() {
        bw.db->_user.kills = std::vector<UserKill>{};
        bw.db->_user.totalKill = 0;
    }
    LKill* Show() {
        kill = lc->ShowLayer<LKill>("LKill");
        StepFor(world, 0.1f);
        return kill;
    }
    void Hide() {
        lc->HideLayer("LKill");
        Settle();
    }
    int ActiveRows() const {
        int n = 0;
        // Hidden cells stay in uiItems, so its size is not the number on view; each activeSelf
        // adds 1 or 0.
        for (UILKillItem* row : kill->uiItems) n += row->gameObject()->activeSelf();
        return n;
    }
    // Levels start at 1 and cells at index 0. at() throws for a level without a cell, and level 0
    // turns into a huge index that throws as well.
    UILKillItem* Row(int32_t level) const { return kill->uiItems.at(size_t(level - 1)); }
};

// Compares all four channels exactly. No tolerance is needed because the expected colours come
// from the screen's own lists or from a constant.
bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(KillCollectionTest, ANewProfileShowsOneCellPerSpeciesAllWithoutKills) {
    ASSERT_NE(Show(), nullptr);
    const size_t species = world.Get<GamePlayData>().enemyIDs.size();
    // Pins the species count, since the numbers in the other tests depend on it: 12 cells for an
    // empty profile, and rounds that change after levels 12, 24 and 36.
    ASSERT_EQ(species, 12u);
    EXPECT_EQ(kill->txtTotalKill->text, "0");
    EXPECT_EQ(ActiveRows(), int(species));
    for (int32_t level = 1; level <= int32_t(species); ++level) {
        UILKillItem* row = Row(level);
        EXPECT_EQ(row->txtLevel->text, "Lv." + std::to_string(level));
        EXPECT_FALSE(row->HasKills());
        EXPECT_TRUE(Same(row->imgIcon->color, kill->cDisable));
        EXPECT_TRUE(Same(row->imgBackground->color, kill->cBgs[0]));
        EXPECT_TRUE(Same(row->imgBackgroundTitle->color, kill->cBg2s[0]));
        EXPECT_TRUE(Same(row->imgBackgroundBootom->color, kill->cBg2s[0]));
    }
    EXPECT_EQ(Row(3)->imgIcon->spriteName(), "avatar/3");
}

// Kills up to level 40 with 12 species: 43 cells; the ones with kills carry their count and the
// colours of their round, the others the disabled look.
TEST_F(KillCollectionTest, TheHighestKilledLevelPlusThreeCellsWithKillsInTheirRoundsColours) {
    // The total and the kills per level are passed separately and agree here: 7 + 2 + 1225.4 =
    // 1234.4. The fractions check that the texts show whole numbers, "1234" and "1225".
    bw.db->UpdateKill(1234.4, {{1, 7}, {15, 2}, {40, 1234.4 - 9}});
    ASSERT_NE(Show(), nullptr);
    EXPECT_EQ(kill->txtTotalKill->text, "1234");
    EXPECT_EQ(ActiveRows(), 43);
    struct Case {
        int32_t level;
        const char* kills;  // "" without kills
        size_t colour;
    };
    // Index 0 is the look without kills. Otherwise the index is the round plus one: level 15 gives
    // (15 - 1) / 12 = 1, so 2, and level 40 gives 39 / 12 = 3, so 4.
    const Case cases[] = {{1, "7", 1}, {2, "", 0}, {15, "2", 2}, {40, "1225", 4}, {41, "", 0}, {43, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UILKillItem* row = Row(c.level);
        // Looks at the first character of the text: an empty string starts with its terminator,
        // which is 0, and so stands for no kills.
        EXPECT_EQ(row->HasKills(), *c.kills != 0);
        if (*c.kills) {
            EXPECT_EQ(row->txtKill->text, c.kills);
        }
        EXPECT_TRUE(Same(row->imgIcon->color, *c.kills ? Color::White() : kill->cDisable));
        EXPECT_TRUE(Same(row->imgBackground->color, kill->cBgs[c.colour]));
        EXPECT_TRUE(Same(row->imgBackgroundTitle->color, kill->cBg2s[c.colour]));
        EXPECT_TRUE(Same(row->imgBackgroundBootom->color, kill->cBg2s[c.colour]));
    }
    // Icons repeat every 12 levels: (40 - 1) % 12 + 1 = 4.
    EXPECT_EQ(Row(40)->imgIcon->spriteName(), "avatar/4");
    // The cells sit in lines of three, top down, and the scrolled content is as tall as its lines.
    auto pos = [&](int32_t level) {
        return Row(level)->gameObject()->GetComponent<RectTransform>()->anchoredPosition();
    };
    EXPECT_LT(pos(1).x, pos(2).x);
    EXPECT_LT(pos(2).x, pos(3).x);
    // Level 4 opens the second line, so it shares the x of level 1 and lies one cell height lower;
    // y grows upward here.
    EXPECT_FLOAT_EQ(pos(4).x, pos(1).x);
    EXPECT_FLOAT_EQ(pos(1).y - pos(4).y, kill->cellSize.y);
    // 43 cells in lines of three fill 14 lines and start a fifteenth.
    EXPECT_FLOAT_EQ(kill->goItemContent->GetComponent<RectTransform>()->Size().y, 15 * kill->cellSize.y);
}

// With four background colours the rounds past the second-to-last share the last one.
TEST_F(KillCollectionTest, LaterRoundsOfTheSpeciesListShareTheLastColour) {
    // The first showing only serves to get hold of the layer. It outlives Hide, so its colour
    // lists can be replaced before the showing that is checked.
    ASSERT_NE(Show(), nullptr);
    Hide();
    const Color c[] = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}};
    kill->cBgs.assign(std::begin(c), std::end(c));
    // One entry longer than cBgs on purpose: the index stops at the last of the four backgrounds,
    // so the fifth title colour is not expected at any level.
    kill->cBg2s = {{0, 0.1f, 0, 1}, {0, 0.2f, 0, 1}, {0, 0.3f, 0, 1}, {0, 0.4f, 0, 1}, {0, 0.5f, 0, 1}};
    // Level 25 is in round 2 and takes index 3, the last one. Levels 37 and 60, in rounds 3 and 4,
    // would need 4 and 5 and are held at 3.
    const std::pair<int32_t, size_t> table[] = {{1, 1}, {13, 2}, {25, 3}, {37, 3}, {60, 3}};  // loops 0..4
    for (auto [level, colour] : table) bw.db->UpdateKill(1, {{level, 1}});
    Show();
    for (auto [level, colour] : table) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(Same(Row(level)->imgBackground->color, kill->cBgs[colour]));
        EXPECT_TRUE(Same(Row(level)->imgBackgroundTitle->color, kill->cBg2s[colour]));
    }
}

TEST_F(KillCollectionTest, CellsAreBuiltOnceAndRefreshedOnTheNextShowing) {
    bw.db->UpdateKill(30, {{2, 10}, {20, 20}});
    ASSERT_NE(Show(), nullptr);
    ASSERT_EQ(ActiveRows(), 23);
    // A copy of the pointers, so the later comparison shows that the very same cells are in use
    // and not equal new ones.
    const std::vector<UILKillItem*> built = kill->uiItems;
    // The child count would also reveal a cell that was added under the content without being
    // entered in uiItems.
    const size_t children = kill->goItemContent->childCount();
    Hide();
    // UpdateKill adds to what is stored: level 2 goes from 10 to 15 and the total from 30 to 36,
    // while level 3 gets its first record.
    bw.db->UpdateKill(6, {{2, 5}, {3, 1}});
    Show();
    EXPECT_EQ(kill->uiItems, built);
    EXPECT_EQ(kill->goItemContent->childCount(), children);
    EXPECT_EQ(kill->txtTotalKill->text, "36");
    EXPECT_EQ(Row(2)->txtKill->text, "15");
    EXPECT_TRUE(Row(3)->HasKills());
    EXPECT_EQ(Row(3)->txtKill->text, "1");
    EXPECT_TRUE(Same(Row(3)->imgBackground->color, kill->cBgs[1]));
}

// Another profile with fewer kills (a reset or a restored save): the extra cells go away and a
// cell that lost its kills takes the disabled look again.
TEST_F(KillCollectionTest, AProfileWithFewerKillsHidesTheExtraCellsAndClearsEmptiedOnes) {
    bw.db->UpdateKill(50, {{1, 10}, {30, 40}});
    ASSERT_NE(Show(), nullptr);
    ASSERT_EQ(ActiveRows(), 33);
    Hide();
    // Written directly because the kills have to go down. The record of level 30 stays with zero
    // kills and still keeps 33 cells, so the number of cells follows the recorded levels and not
    // their counts.
    bw.db->_user.kills = std::vector<UserKill>{{30, 0}};
    bw.db->_user.totalKill = 0;
    Show();
    EXPECT_EQ(ActiveRows(), 33);
    bw.db->_user.kills = std::vector<UserKill>{};
    Hide();
    Show();
    // Without any record the count falls back to one cell for each of the 12 species.
    EXPECT_EQ(ActiveRows(), 12);
    EXPECT_FALSE(Row(1)->HasKills());
    EXPECT_TRUE(Same(Row(1)->imgBackground->color, kill->cBgs[0]));
    EXPECT_TRUE(Same(Row(1)->imgIcon->color, kill->cDisable));
}

// A long collection scrolls: a drag up in the view brings the later lines in.
TEST_F(KillCollectionTest, ALongCollectionScrollsUnderTheFinger) {
    bw.db->UpdateKill(1, {{40, 1}});
    ASSERT_NE(Show(), nullptr);
    // Lets the opening finish before the content's position is taken as the starting point.
    Settle();
    auto* content = kill->goItemContent->GetComponent<RectTransform>();
    const float top = content->anchoredPosition().y;
    Drag(world, {360, 900}, {360, 300}, 12);
    Settle();
    // The finger travels 600 units, but only half of that is asked for, so the test does not
    // depend on the exact ratio between finger and content.
    EXPECT_GT(content->anchoredPosition().y, top + 300);
}

TEST_F(KillCollectionTest, TheMenuOpensItAndItsCloseButtonClosesIt) {
    bw.db->UpdateKill(5, {{1, 5}});
    auto* menu = lc->GetLayer<LMainMenu>();
    ASSERT_NE(menu, nullptr);
    // The menu decides which buttons to offer when it is shown, so it has to be reopened after the
    // kill is recorded or btKill may still be hidden.
    lc->HideLayer(menu);
    menu = lc->ShowLayer<LMainMenu>("LMainMenu");
    Settle();
    ASSERT_TRUE(ClickButton(menu, "btKill"));
    Settle();
    kill = lc->GetLayer<LKill>();
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->txtTotalKill->text, "5");
    ASSERT_TRUE(ClickButton(kill, "btClose"));
    Settle(2);  // and the interstitial it may ask for
    EXPECT_EQ(lc->GetLayer("LKill"), nullptr);
}

TEST(KillCollectionTemplate, ColourListsTooShortAreRefusedByName) {
    // This test runs without the fixture, so it registers the run screens itself before it builds
    // one from a template.
    RegisterRunScreens();
    // The rows are a list that is too short, a second list shorter than the first, and a plain
    // string in place of a list. Three entries are enough for cBgs, so the second row's error must
    // name cBg2s.
    const std::pair<const char*, const char*> table[] = {
        {R"({"cBgs": ["#FFFFFF"]})", "cBgs"},
        {R"({"cBgs": ["#FFFFFF", "#000000", "#FF0000"], "cBg2s": ["#FFFFFF", "#000000"]})", "cBg2s"},
        {R"({"cBgs": "#FFFFFF"})", "cBgs"},
    };
    for (auto [fields, name] : table) {
        SCOPED_TRACE(fields);
        World world;
        nlohmann::json comp = nlohmann::json::parse(fields);
        comp["type"] = "LKill";
        const nlohmann::json node = {{"name", "LKill"}, {"components", {comp}}};
        std::string error;
        GameObject* g = UiTemplates::Build(node, "LKill", nullptr, error);
        EXPECT_EQ(g, nullptr);
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

}  // namespace
