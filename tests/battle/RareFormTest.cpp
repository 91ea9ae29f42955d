// Rare forms earned in play: special enemies that come in a species' next locked rare form (the
// golden characters of the tuning table), and the unlock progress their kills give the profile.
#include <gtest/gtest.h>

#include <map>

#include "BattleFixture.h"
#include "battle/DinoEnemy.h"
#include "battle/GameConfig.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/SubCharactor.h"
#include "profile/DatabaseController.h"

namespace zavrik {
namespace {

struct RareFormTest : ::testing::Test {
    TempDir dir;
    BattleWorld bw{11, dir.path};
    GamePlayController& gc() { return *bw.gc; }
    const GamePlayData& data() { return gc().data(); }
    // Every regular spawn is a special enemy.
    void AllSpecial() {
        NimbRemoteConfig& rc = gc().remote();
        rc.specialGrulkRate = 101;
        rc.specialUnlock = 0;
    }
    void Own(int32_t id, double percent) {
        bw.db->UpdateSkin(id, percent);
        ASSERT_NE(bw.db->_user.GetUserSkinById(id), nullptr);
    }
    double Percent(int32_t id) const {
        const UserSkin* s = bw.db->_user.GetUserSkinById(id);
        return s ? s->percent : -1;
    }
    // A live rare enemy of `species` in form `form` next to the player, as the spawner makes it.
    DinoEnemy* RareEnemy(int32_t species, int32_t form) {
        DinoEnemy* e = gc().SpwamEnemy({0.5f, 0, 0}, {-6, 0, 0}, 1);
        e->Init(species, form, {0.5f, 0, 0}, {-6, 0, 0}, gc().level, GameConfig::SPECIAL_GRULK_SPEED);
        return e;
    }
};

// The golden characters of the table: species 2, 5, 9 and 12 in form 2.
constexpr int32_t kGoldenEmber = 2002;

TEST_F(RareFormTest, TheNextLockedRareFormOfASpeciesIsTheLowestOneNotOwned) {
    bw.StartRun(1, true);
    EXPECT_EQ(gc().NextLockedForm(2), 2);
    EXPECT_EQ(gc().NextLockedForm(1), 0);  // the table has no rare form of species 1
    Own(kGoldenEmber, 50);
    EXPECT_EQ(gc().NextLockedForm(2), 2);  // progress is not ownership
    Own(kGoldenEmber, 50);
    EXPECT_EQ(gc().NextLockedForm(2), 0);
}

// Seeded spawns at a level that meets several species: the share of rare forms among the special
// enemies of each species, with and without the golden ember owned.
TEST_F(RareFormTest, SpecialEnemiesComeInTheNextLockedRareFormAtTheSetShare) {
    struct Case {
        const char* name;
        bool emberOwned;
    };
    for (Case c : {Case{"nothing owned", false}, Case{"golden ember owned", true}}) {
        SCOPED_TRACE(c.name);
        if (c.emberOwned) Own(kGoldenEmber, 100);
        bw.StartRun(4, true);
        AllSpecial();
        std::map<int32_t, int> spawned, rare;
        for (int i = 0; i < 3000; ++i) {
            DinoEnemy* e = gc().SpwamEnemy({5, 0, 0}, {-6, 0, 0}, 1);
            ASSERT_NE(e, nullptr);
            const int32_t species = data().GetEnemyIdByLevel(e->level);
            EXPECT_EQ(e->speedRate, GameConfig::SPECIAL_GRULK_SPEED);
            ++spawned[species];
            if (e->skin >= 2) {
                ++rare[species];
                EXPECT_EQ(e->skin, 2);
                // It wears the rare form's model.
                ASSERT_NE(e->subCharactor, nullptr);
                EXPECT_EQ(e->subCharactor->id, 2000 + species);
            }
            e->EndGame(true);
        }
        ASSERT_GT(spawned[2], 300);  // the species measured in both cases
        for (auto [species, n] : spawned) {
            SCOPED_TRACE("species " + std::to_string(species));
            const bool locked = gc().NextLockedForm(species) >= 2;
            EXPECT_EQ(locked, (species == 2 && !c.emberOwned) || species == 5 || species == 9);
            if (!locked) {
                EXPECT_EQ(rare[species], 0);
                continue;
            }
            if (n < 300) continue;  // too few to measure a share
            const double share = 100.0 * rare[species] / n;
            EXPECT_NEAR(share, GameConfig::SPECIAL_FORM_RATE, 5);
        }
        gc().EndGame();
        while (gc().CurrentPrompt()) gc().AnswerPrompt(false);
    }
}

TEST_F(RareFormTest, RegularEnemiesAndFastOnesOfFrenziesNeverComeInARareForm) {
    bw.StartRun(3, true);
    gc().remote().specialGrulkRate = 0;  // no special enemies at all
    gc().remote().specialUnlock = 0;
    for (int i = 0; i < 500; ++i) {
        DinoEnemy* e = gc().SpwamEnemy({5, 0, 0}, {-6, 0, 0}, 1);
        EXPECT_LT(e->skin, 2);
        e->EndGame(true);
    }
    AllSpecial();
    for (int i = 0; i < 500; ++i) {
        DinoEnemy* e = gc().SpwamEnemy({5, 0, 0}, {-6, 0, 0}, 1.5f);  // a frenzy's own speed
        EXPECT_LT(e->skin, 2);
        e->EndGame(true);
    }
}

// Each kill of a golden ember adds its percentPer to the profile; the unlock screen is asked for
// after every kill, and the kill that reaches 100 unlocks the character at level 1, after which
// the species no longer comes in that form.
TEST_F(RareFormTest, KillsOfARareEnemyAddUnlockProgressUntilTheCharacterIsUnlocked) {
    const DataCharactor* golden = data().GetCharactorDataById(kGoldenEmber);
    ASSERT_NE(golden, nullptr);
    ASSERT_GT(golden->percentPer, 0);
    bw.StartRun(40, true);  // strong enough to beat anything it meets
    gc().PlayerImmortal(1e6f);
    const int kills = int(std::ceil(100.0 / golden->percentPer));
    for (int k = 1; k <= kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        DinoEnemy* e = RareEnemy(2, 2);
        for (int i = 0; i < 120 && e->isLive; ++i) bw.Step();
        ASSERT_FALSE(e->isLive);
        EXPECT_DOUBLE_EQ(Percent(kGoldenEmber), std::min(100.0, k * double(golden->percentPer)));
        // Asked for by name (its screen may not exist); the run stands still until it is answered.
        const RunPrompt* p = gc().CurrentPrompt();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, PromptKind::UnlockChar);
        EXPECT_EQ(p->layer, "LUnlockChar");
        EXPECT_EQ(p->charId, kGoldenEmber);
        EXPECT_EQ(bw.world.time().timeScale, 0);
        while (gc().CurrentPrompt()) gc().AnswerPrompt(false);
        EXPECT_EQ(bw.world.time().timeScale, 1);
    }
    const UserSkin* skin = bw.db->_user.GetUserSkinById(kGoldenEmber);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->level, 1);
    EXPECT_EQ(gc().NextLockedForm(2), 0);
    // Owned: another kill of that form changes nothing and asks for nothing.
    DinoEnemy* e = RareEnemy(2, 2);
    for (int i = 0; i < 120 && e->isLive; ++i) bw.Step();
    ASSERT_FALSE(e->isLive);
    EXPECT_EQ(Percent(kGoldenEmber), 100);
    EXPECT_EQ(gc().CurrentPrompt(), nullptr);
}

}  // namespace
}  // namespace zavrik
