// The shadow screen: each shadow locked or equippable by the profile's ladder rank, paging that
// wraps, equipping through the button, and the info panel's slide.
#include "ScreensFixture.h"
#include "screens/LMainMenu.h"
#include "screens/LShadow.h"
#include "services/FileHelper.h"
#include "ui/RectTransform.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// Each test writes a ladder rank and a shadow in use into bw.db, opens LShadow and reads which
// shadow, texts and buttons are visible. The screen picks its first shadow from the profile as it
// opens, so both values go in before ShowLayer. The helpers work through the screen pointer, which
// Show sets; tests that must not touch the profile or must see the opening itself call ShowLayer
// directly.
struct ShadowScreenTest : ScreensTest {
    LShadow* screen = nullptr;

    LShadow* Show(int32_t rank, int32_t shadow) {
        bw.db->_user.rank = rank;
        bw.db->_user.shadow = shadow;
        screen = lc->ShowLayer<LShadow>("LShadow");
        Settle();
        return screen;
    }
    void Hide() {
        lc->HideLayer("LShadow");
        Settle();
    }
    // The ids of the shadow objects shown.
    std::vector<int32_t> ShownShadows() const {
        // Returns a list and not a single id, so that no shadow or two shadows shown at once fail
        // the comparison too. Ids are the index plus one.
        std::vector<int32_t> out;
        for (size_t i = 0; i < screen->shadows.size(); ++i)
            if (screen->shadows[i]->activeSelf()) out.push_back(int32_t(i + 1));
        return out;
    }
    void Page(bool next, int times) {
        // A failed ASSERT leaves only this helper, so the test goes on with fewer pages turned and
        // its next check of curId reports the difference.
        for (int i = 0; i < times; ++i) ASSERT_TRUE(ClickButton(screen, next ? "btNext" : "btPrev"));
    }
};

// The shipped unlock ranks: shadow 1 at 100000 (every player), 2 at 480, 9 at 100, 10 at 30.
TEST_F(ShadowScreenTest, EachShadowIsLockedOrEquippableByTheProfilesRank) {
    struct Case {
        const char* name;
        int32_t rank, inUse, shown;
        bool equip, locked, used;
        const char* des;
    };
    // A smaller rank is better, and the unlock rank itself is enough: 480 opens shadow 2 and 481
    // does not. Equip is offered only when the shadow is unlocked and not in use. The last row is
    // locked and in use at once, because a rank can drop after equipping.
    const Case cases[] = {
        {"the first, in use", 900, 1, 1, false, false, true, ""},
        {"just out of reach", 481, 1, 2, false, true, false, "Unlock at rank 480"},
        {"reached exactly", 480, 1, 2, true, false, false, ""},
        {"the best, locked", 31, 1, 10, false, true, false, "Unlock at rank 30"},
        {"the best, reached", 1, 1, 10, true, false, false, ""},
        {"another in use", 1, 10, 10, false, false, true, ""},
        {"in use, out of reach since", 200, 10, 10, false, true, true, "Unlock at rank 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Show(c.rank, c.inUse), nullptr);
        EXPECT_EQ(screen->txtRank->text, "Rank: " + std::to_string(c.rank));
        // Goes straight to the shadow under test, which may differ from the one in use that the
        // screen opened on.
        screen->LoadShadow(c.shown);
        EXPECT_EQ(ShownShadows(), std::vector<int32_t>{c.shown});
        EXPECT_EQ(Shown(screen->goBtEquip), c.equip);
        EXPECT_EQ(Shown(screen->txtDes->gameObject()), c.locked);
        EXPECT_EQ(Shown(screen->goLock), c.locked);
        // The text is compared only while it is visible; for an unlocked shadow its content does
        // not matter.
        if (c.locked) {
            EXPECT_EQ(screen->txtDes->text, c.des);
        }
        EXPECT_EQ(Shown(screen->txtUse->gameObject()), c.used);
        if (c.locked && c.used) {
            auto y = [](Text* t) {
                return t->gameObject()->GetComponent<RectTransform>()->anchoredPosition().y;
            };
            // With both lines visible, the one for use must lie more than one unit below the
            // unlock text.
            EXPECT_LT(y(screen->txtUse), y(screen->txtDes) - 1) << "the two lines apart";
        }
        Hide();
    }
}

TEST_F(ShadowScreenTest, PagingWrapsBetweenTheTenthAndTheFirst) {
    ASSERT_NE(Show(500, 1), nullptr);
    EXPECT_EQ(screen->curId, 1);
    Page(false, 1);
    EXPECT_EQ(screen->curId, 10);
    EXPECT_EQ(ShownShadows(), std::vector<int32_t>{10});
    Page(true, 1);
    EXPECT_EQ(screen->curId, 1);
    // Nine steps from 1 reach 10 without wrapping; the single step after it is the one that wraps.
    Page(true, 9);
    EXPECT_EQ(screen->curId, 10);
    Page(true, 1);
    EXPECT_EQ(ShownShadows(), std::vector<int32_t>{1});
}

// Equipping stores the choice in the saved profile; the next opening starts on it.
TEST_F(ShadowScreenTest, EquippingThroughTheButtonSavesTheChoice) {
    // Rank 100 is exactly the limit of shadow 9 and short of the 30 needed for shadow 10.
    ASSERT_NE(Show(100, 1), nullptr);
    Page(false, 2);  // 10 (locked at rank 100), then 9
    ASSERT_EQ(screen->curId, 9);
    ASSERT_TRUE(Shown(screen->goBtEquip));
    ASSERT_TRUE(ClickButton(screen, "btEquip"));
    EXPECT_EQ(bw.db->_user.shadow, 9);
    EXPECT_EQ(Events("equip_shadow"), 1);
    EXPECT_FALSE(Shown(screen->goBtEquip)) << "never offered for the shadow in use";
    EXPECT_TRUE(Shown(screen->txtUse->gameObject()));
    // Writes out pending saves first; otherwise the file read next might not hold the choice yet.
    ASSERT_TRUE(bw.db->FlushSaves());
    // A missing file becomes an empty text, so the search below fails with a message and nothing
    // is read from an empty optional.
    const std::string saved = FileHelper::LoadTextFromFile(DatabaseController::kUserFileName).value_or("");
    EXPECT_NE(saved.find("\"shadow\":9"), std::string::npos) << saved;
    Hide();
    // Opened directly because Show would overwrite the shadow in the profile, and with it the
    // value this opening has to read.
    screen = lc->ShowLayer<LShadow>("LShadow");
    Settle();
    EXPECT_EQ(screen->curId, 9);
    EXPECT_EQ(ShownShadows(), std::vector<int32_t>{9});
}

// The button is hidden on a locked shadow; an equip that reaches the screen anyway changes nothing.
TEST_F(ShadowScreenTest, ALockedShadowIsNeverEquipped) {
    ASSERT_NE(Show(300, 1), nullptr);
    screen->LoadShadow(10);
    // Set by hand so that the handler surely works on shadow 10. The handler is then called
    // directly, since the hidden button cannot be pressed.
    screen->curId = 10;
    screen->ButtonEquipClickListenner();
    EXPECT_EQ(bw.db->_user.shadow, 1);
    EXPECT_EQ(Events("equip_shadow"), 0);
}

// A profile without a place on the ladder stands at its foot: only the shadows for every player.
TEST_F(ShadowScreenTest, AProfileWithoutARankStandsAtTheLaddersFoot) {
    // The last place is the number of ladder entries. It must be larger than 480, or shadow 2
    // would be unlocked at the foot and the check below would mean nothing.
    const int32_t foot = int32_t(bw.db->_rank.datas.size());
    ASSERT_GT(foot, 480);
    // Taken literally, rank 0 would beat every unlock rank and open all shadows; it has to count
    // as the last place.
    ASSERT_NE(Show(0, 1), nullptr);
    EXPECT_EQ(screen->txtRank->text, "Rank: " + std::to_string(foot));
    Page(true, 1);
    EXPECT_FALSE(Shown(screen->goBtEquip));
    EXPECT_EQ(screen->txtDes->text, "Unlock at rank 480");
    // With no entries there is no place to stand on, so even the shadow that every player has is
    // reported as locked.
    bw.db->_rank.datas.clear();
    EXPECT_FALSE(LShadow::IsUnlocked(1));
}

// A saved id outside the ten (a broken or edited save) opens on the first shadow.
TEST_F(ShadowScreenTest, ASavedShadowOutsideTheTenOpensOnTheFirst) {
    // 0 and 11 are the nearest values outside 1 to 10, while -3 and 999 lie further out on either
    // side.
    for (int32_t saved : {0, -3, 11, 999}) {
        SCOPED_TRACE(saved);
        ASSERT_NE(Show(500, saved), nullptr);
        EXPECT_EQ(screen->curId, 1);
        EXPECT_EQ(ShownShadows(), std::vector<int32_t>{1});
        Hide();
    }
}

TEST_F(ShadowScreenTest, TheInfoPanelSlidesUpWhenTheScreenOpens) {
    bw.db->_user.rank = 500;
    // Show is avoided here because it settles the screen, and the slide would be over before its
    // first position could be read.
    screen = lc->ShowLayer<LShadow>("LShadow");
    auto* info = screen->goInfo->GetComponent<RectTransform>();
    // The panel is at its low position before any step, so it does not flash at its final place in
    // the first frame.
    EXPECT_FLOAT_EQ(info->anchoredPosition().y, -500);
    StepFor(world, 0.1f);
    const float mid = info->anchoredPosition().y;
    EXPECT_GT(mid, -500);
    EXPECT_LT(mid, 150);
    // Makes 0.4 s in all, by which time the panel must stand exactly on its final height.
    StepFor(world, 0.3f);
    EXPECT_FLOAT_EQ(info->anchoredPosition().y, 150);
}

TEST_F(ShadowScreenTest, TheMenuOpensItAndItsCloseButtonClosesIt) {
    bw.db->_user.totalKill = 60;  // the menu offers shadows past 50 kills
    bw.db->_user.shadow = 1;
    bw.db->GetQuestInfo(1).timeUpdate = world.Get<IWallClock>().Now().Format("yyyyMMdd");  // no login popup
    auto* menu = lc->GetLayer<LMainMenu>();
    ASSERT_NE(menu, nullptr);
    // The kills, shadow and login date set above take effect on the menu's next showing, so it is
    // closed and opened again.
    lc->HideLayer(menu);
    menu = lc->ShowLayer<LMainMenu>("LMainMenu");
    Settle();
    ASSERT_TRUE(ClickButton(menu, "btShadow"));
    Settle();
    screen = lc->GetLayer<LShadow>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ShownShadows(), std::vector<int32_t>{1});
    ASSERT_TRUE(ClickButton(screen, "btClose"));
    Settle();
    EXPECT_EQ(lc->GetLayer("LShadow"), nullptr);
}

}  // namespace
