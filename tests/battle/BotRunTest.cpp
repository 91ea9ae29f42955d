#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "BattleFixture.h"
#include "battle/DinoEnemy.h"
#include "engine/Files.h"
#include "profile/UserDataJson.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

// Plays one whole run with the autopilot; `onFrame` sees every frame.
struct BotRun {
    TempDir dir;
    std::unique_ptr<BattleWorld> bw;
    BattleAutopilot* bot = nullptr;
    int64_t frames = 0;

    explicit BotRun(uint64_t seed) {
        bw = std::make_unique<BattleWorld>(seed, dir.path);
        bot = bw->world.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(seed);
    }
    ~BotRun() { bw.reset(); }
    template <typename F>
    void Play(int64_t maxFrames, F&& onFrame) {
        while (!bot->finished() && frames < maxFrames) {
            bw->Step();
            ++frames;
            onFrame(*bw);
        }
    }
};

// FNV-1a over the bytes of the values that make up a frame of the run.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    template <typename T>
    void Add(const T& v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
    }
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

uint64_t FrameHash(BattleWorld& bw) {
    GamePlayController& gc = *bw.gc;
    Hash h;
    h.Add(bw.PlayerPos());
    h.Add(gc.level);
    h.Add(gc.exp);
    h.Add(gc.totalKill);
    h.Add(bw.db->_user.gold);
    h.Add(gc.enemies.size());
    for (DinoEnemy* e : gc.enemies) {
        h.Add(e->gameObject()->transform().position());
        h.Add(e->level);
    }
    for (NimbObjectPoolItem* coin : gc._goldPool->pool)
        if (coin->isUsing) h.Add(coin->gameObject()->transform().position());
    // Every draw the run made from the world's generator, and the state the frame carries over.
    std::mt19937_64 draws = bw.world.random().Engine();
    h.Add(draws());
    h.Add(bw.world.time().time);
    h.Add(gc.streakCount);
    h.Add(gc.streakTimeCur);
    h.Add(gc.timeSpwanNext);
    h.Add(gc.afkTime);
    h.Add(gc.bonusTimeNext);
    for (DinoEnemy* e : gc.enemies) h.Add(e->gameObject()->transform().localScale());
    for (NimbObjectPoolItem* meal : gc.expPool->pool)
        if (meal->isUsing) h.Add(meal->gameObject()->transform().position());
    h.Add(gc.CurrentPrompt() ? int(gc.CurrentPrompt()->kind) : -1);
    return h.h;
}

constexpr int64_t kMaxFrames = 60 * 60 * 8;  // eight minutes of play at most

TEST(BotRun, TheAutopilotLevelsUpAndTheRunsKillsAndStageReachTheProfile) {
    BotRun run(11);
    int32_t maxLevel = 0;
    run.Play(kMaxFrames, [&](BattleWorld& bw) { maxLevel = std::max(maxLevel, bw.gc->level); });
    ASSERT_TRUE(run.bot->finished()) << "the run ended within " << kMaxFrames << " frames";
    GamePlayController& gc = *run.bw->gc;
    ASSERT_TRUE(gc.lastResult());
    const RunResult& r = *gc.lastResult();
    EXPECT_EQ(r.startLevel, 1);
    EXPECT_GT(r.levelReached, 2) << "the autopilot eats enough to level up";
    EXPECT_EQ(r.levelReached, maxLevel);
    EXPECT_GT(r.kills, 10);
    EXPECT_GT(r.gold, 0) << "it picks coins up";
    EXPECT_EQ(r.revives, 1);
    EXPECT_EQ(r.cause.rfind("enemy Lv.", 0), 0u) << r.cause;

    // Written to the profile file: the run's kills (in total and per level) and its stage.
    auto text = files::ReadAll(run.dir.File("user.dino"));
    ASSERT_TRUE(text);
    ProfileReadResult saved = UserDataJson::Read(*text);
    ASSERT_TRUE(saved.user);
    EXPECT_DOUBLE_EQ(saved.user->totalKill, r.kills);
    EXPECT_EQ(saved.user->stage, r.levelReached / gc.data().levelBoss);
    EXPECT_DOUBLE_EQ(saved.user->gold, r.gold);
    double perLevel = 0;
    for (const UserKill& k : *saved.user->kills) perLevel += k.kill;
    EXPECT_DOUBLE_EQ(perLevel, r.kills);
}

TEST(BotRun, TheSameSeedPlaysTheSameRunFrameForFrame) {
    auto play = [](uint64_t seed) {
        BotRun run(seed);
        std::vector<uint64_t> hashes;
        run.Play(kMaxFrames, [&](BattleWorld& bw) { hashes.push_back(FrameHash(bw)); });
        EXPECT_TRUE(run.bot->finished());
        return hashes;
    };
    // The second run of a seed comes after runs of other seeds in the same process.
    std::vector<uint64_t> a = play(5), c = play(6), b = play(5);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "the runs part at frame " << i;
    EXPECT_NE(a, c) << "another seed plays another run";
}

// Two worlds stepped in turn in one process play the same run: nothing of a run lives outside its
// world (the current world is the one made last, so a run reaching for it plays the other's).
TEST(BotRun, TwoWorldsSteppedInTurnPlayTheSameRun) {
    BotRun first(5), second(5);
    int64_t frame = 0;
    while (!first.bot->finished() && frame < kMaxFrames) {
        first.bw->Step();
        second.bw->Step();
        ++frame;
        ASSERT_EQ(FrameHash(*first.bw), FrameHash(*second.bw)) << "the worlds part at frame " << frame;
    }
    EXPECT_TRUE(first.bot->finished());
    EXPECT_TRUE(second.bot->finished());
    ASSERT_TRUE(first.bw->gc->lastResult() && second.bw->gc->lastResult());
    EXPECT_EQ(first.bw->gc->lastResult()->kills, second.bw->gc->lastResult()->kills);
}

}  // namespace
}  // namespace zavrik
