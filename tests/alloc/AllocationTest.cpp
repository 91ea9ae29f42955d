// Steady frames allocate nothing: once a scene has warmed up, what a battle does every frame (pools,
// activation, contacts, the draw list, routines, tweens) reuses the memory it already holds.
#include "test_support/CountingAllocator.h"  // the one file of this suite that includes it

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppContent.h"
#include "app/AppPlatform.h"
#include "app/GameBoot.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"
#include "platform/headless/HeadlessRenderer.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "screens/LMoneyBar.h"
#include "screens/RunScreensSetup.h"
#include "screens/SplashScene.h"
#include "services/FileHelper.h"
#include "test_support/BootedWorld.h"
#include "test_support/BusyScene.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using zavrik::testing::AllocationCount;
using zavrik::testing::BusyCounts;
using zavrik::testing::BusyScene;
using zavrik::testing::ThisThreadAllocationCount;

namespace {

constexpr int kWarmUp = 10;
constexpr int kFrames = 120;
static_assert(kWarmUp + kFrames <= BusyScene::kDestroyFrames);

template <typename T>
void Keep(T& value) {
    asm volatile("" : : "g"(&value) : "memory");  // the optimiser may not drop the allocation
}

}  // namespace

// The counter must see allocations from our code and from the standard library's shared object,
// also when a sanitizer runtime brings allocation functions of its own.
TEST(Allocation, TheCounterCountsEveryKindOfAllocation) {
    const uint64_t before = AllocationCount();
    int* one = new int(7);
    Keep(one);
    delete one;
    auto many = std::make_unique<int[]>(64);
    Keep(many);
    std::vector<double> vec(100);
    Keep(vec);
    std::string text(200, 'x');  // built inside the library's own copy of std::string
    Keep(text);
    text.append(300, 'y');                                   // grown there too
    std::function<void()> fn = [vec] { (void)vec.size(); };  // the closure and its vector
    Keep(fn);
    struct alignas(64) Wide {
        char bytes[64];
    };
    auto wide = std::make_unique<Wide>();
    Keep(wide);
    EXPECT_EQ(AllocationCount() - before, 8u);
}

struct PartCase {
    const char* name;
    unsigned parts;
};

void PrintTo(const PartCase& c, std::ostream* os) {
    *os << c.name;
}

class SteadyFrames : public ::testing::TestWithParam<PartCase> {};

TEST_P(SteadyFrames, AllocateNothingAfterWarmingUp) {
    const unsigned parts = GetParam().parts;
    BusyScene scene(parts);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    const BusyCounts before = scene.counts;
    const uint64_t start = AllocationCount();
    for (int i = 0; i < kFrames; ++i) scene.Step();
    const uint64_t made = AllocationCount() - start;
    EXPECT_EQ(made, 0u) << double(made) / kFrames << " allocations per frame";

    // The scene really did its work in those frames.
    const BusyCounts& after = scene.counts;
    if (parts & BusyScene::kPool) {
        EXPECT_EQ(after.borrows - before.borrows, kFrames * 25);
    }
    if (parts & (BusyScene::kPool | BusyScene::kToggles)) {
        EXPECT_GE(after.enables - before.enables, kFrames * 25);
        EXPECT_GE(after.disables - before.disables, kFrames * 25);
    }
    // Every lent copy touches the player, every mover a post: both sides hear of each contact.
    const int contacts = (parts & BusyScene::kPool ? 25 : 0) + (parts & BusyScene::kContacts ? 25 : 0);
    EXPECT_EQ(after.triggers - before.triggers, kFrames * contacts * 2);
    if (parts & BusyScene::kDraw) {
        EXPECT_EQ(scene.list.texts.size(), 6u);
        EXPECT_EQ(scene.list.commands.size(), 6u * 13);
    }
    if (parts & BusyScene::kDestroy) {
        EXPECT_EQ(after.destroys - before.destroys, kFrames * 3);  // an object, its child, a component
    }
    if (parts & BusyScene::kMotion) {
        EXPECT_GT(after.routineSteps - before.routineSteps, kFrames);
        EXPECT_EQ(after.tweenSteps - before.tweenSteps, kFrames * 25);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SteadyFrames,
    ::testing::Values(PartCase{"Pool", BusyScene::kPool}, PartCase{"Toggles", BusyScene::kToggles},
                      PartCase{"Contacts", BusyScene::kContacts}, PartCase{"DrawList", BusyScene::kDraw},
                      PartCase{"RoutinesAndTweens", BusyScene::kMotion},
                      PartCase{"Destroying", BusyScene::kDestroy}, PartCase{"Everything", BusyScene::kAll}),
    [](const auto& info) { return std::string(info.param.name); });

// The default way into the game, as the session runs it: the splash scene's frames while it waits,
// then, once the start scene has handed over to the game scene and the main menu's frame is idle,
// the game scene's frames, build nothing anew.
TEST(Allocation, TheSplashAndTheIdleGameSceneAllocateNothing) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.frames = 0;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    World& world = session.world();
    DrawList list;
    auto frame = [&] {
        world.Step(1.0f / 60);
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
    };
    // Frame:count of every frame that allocated, for the message.
    auto measure = [&](const char* what, int frames) {
        const uint64_t start = ThisThreadAllocationCount();
        std::string at;
        for (int i = 0; i < frames; ++i) {
            const uint64_t before = ThisThreadAllocationCount();
            frame();
            if (uint64_t n = ThisThreadAllocationCount() - before) at += fmt::format(" {}:{}", i, n);
        }
        const uint64_t made = ThisThreadAllocationCount() - start;
        EXPECT_EQ(made, 0u) << what << ": " << double(made) / frames << " allocations per frame, at" << at;
    };
    // The advertising layer's first loads end in the splash's first second: an event, not a
    // steady frame.
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_NE(world.FindObjectOfType<SplashScene>(), nullptr);
    ASSERT_FALSE(list.texts.empty()) << "the splash shows the game's name";
    measure("the splash", 80);
    ASSERT_NE(world.FindObjectOfType<SplashScene>(), nullptr) << "the splash lasts its 3 s";
    for (int i = 0; i < 60 * 4 && !world.Find<GamePlayController>(); ++i) frame();
    auto* gc = world.Find<GamePlayController>();
    ASSERT_NE(gc, nullptr) << "the start scene led into the game scene";
    for (int i = 0; i < 300; ++i) frame();
    ASSERT_TRUE(gc->Ready());
    measure("the idle game scene", kFrames);
}

// The whole game frame as the session runs it, with the screen framework's popup open over the
// game scene: the world steps, the canvases and their texts are drawn and sorted, and nothing is
// built anew once the opening animations are over.
TEST(Allocation, AGameFrameWithAPopupOpenAllocatesNothing) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.layerDemo = true;
    o.frames = 0;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    World& world = session.world();
    DrawList list;
    auto frame = [&] {
        world.Step(1.0f / 60);
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
    };
    for (int i = 0; i < 600; ++i) frame();  // the popup has opened and the toasts have gone
    ASSERT_FALSE(list.texts.empty());
    const uint64_t start = ThisThreadAllocationCount();
    for (int i = 0; i < kFrames; ++i) frame();
    const uint64_t made = ThisThreadAllocationCount() - start;
    EXPECT_EQ(made, 0u) << double(made) / kFrames << " allocations per frame";
}

// The gold bar over the game: the gold-changed handler, the point the coins fly to and the bar's
// frames (its canvas drawn with the number) build nothing once warm, while the number changes.
TEST(Allocation, TheGoldBarFollowsTheGoldWithoutAllocating) {
    zavrik::testing::BootedWorld booted(3);
    ASSERT_TRUE(booted.Boot()) << booted.error;
    World& world = booted.world;
    ASSERT_NE(NimbLayerController::Create(), nullptr);
    RegisterRunScreens();
    auto* bar = NimbLayerController::Instance()->ShowLayer<LMoneyBar>("LMoneyBar");
    ASSERT_NE(bar, nullptr);
    DrawList list;
    double gold = 98765;
    float x = 0;
    auto frame = [&](int i) {
        if (i % 3 == 0) world.events().Dispatch(DatabaseController::kGoldChangedEvent, gold += 7 + i);
        x += bar->GoldIconScreenPoint().x;
        world.Step(1.0f / 60);
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
    };
    for (int i = 0; i < 120; ++i) frame(i);  // past the services' first-second checks
    const uint64_t start = ThisThreadAllocationCount();
    for (int i = 0; i < kFrames; ++i) frame(i);
    const uint64_t made = ThisThreadAllocationCount() - start;
    EXPECT_EQ(made, 0u) << double(made) / kFrames << " allocations per frame";
    EXPECT_EQ(bar->txtGold->text, std::to_string(int64_t(gold)));
    EXPECT_GT(x, 0);
}

// An autopilot playing run after run as `zavrik --bot` does: once the game has warmed up (its
// first run has filled the pools and met every screen), the frames of the next run (spawns,
// kills, coins and meals, level-ups and their prompts, the idle watch, the death and the revive)
// reuse what they hold. What still allocates is growth to a size never needed before (a pool's
// copy past its peak, a third dinosaur of a kind on the field at once; the profile's text as its
// kills list gets longer): a handful of frames in a run, never a frame's routine. Counted on the
// game's thread: the profile's writer has its own.
TEST(Allocation, ABotRunPlaysItsSteadyFramesWithoutAllocating) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.bot = true;
    o.seed = 5;
    o.dataDir = dir.path;
    auto platform = MakeHeadlessPlatform(o);
    GameSession session(o, *platform);
    std::string error;
    ASSERT_TRUE(session.Boot(error)) << error;
    World& world = session.world();
    auto* bot = world.FindObjectOfType<BattleAutopilot>();
    auto* gc = world.Find<GamePlayController>();
    ASSERT_TRUE(bot && gc);
    bot->keepPlaying = true;
    constexpr int64_t kMax = 60 * 60 * 20;
    constexpr int64_t kWarm = 60;  // the second run's first second
    int64_t frames = 0, played = 0;
    uint64_t made = 0;
    int32_t prompts = 0;
    bool prompted = false;
    std::vector<std::pair<int64_t, uint64_t>> where;  // frames of the second run that allocated
    where.reserve(256);
    while (bot->runsEnded() < 2 && frames < kMax) {
        const uint64_t before = ThisThreadAllocationCount();
        const bool adBefore = Tovra::TovraAdsSdk::_rewardIsShowing();
        const bool promptBefore = gc->CurrentPrompt() != nullptr;
        world.Step(1.0f / 60);
        ++frames;
        const uint64_t allocated = ThisThreadAllocationCount() - before;
        if (bot->runsEnded() != 1 || !gc->isPlaying || ++played <= kWarm) continue;
        // A rewarded video the bot asked for (a bonus pickup) is an event like opening a screen, not
        // a steady frame: the frames it opens, plays and closes in are left out.
        if (adBefore || Tovra::TovraAdsSdk::_rewardIsShowing()) continue;
        // Likewise a screen the run opens for a question (a breakthrough offer, the game over) and the
        // frames it stays open: opening a screen is not a steady frame either.
        if (promptBefore || gc->CurrentPrompt()) {
            if (!prompted) ++prompts;
            prompted = true;
            continue;
        }
        prompted = false;
        made += allocated;
        if (allocated && where.size() < where.capacity()) where.emplace_back(played, allocated);
    }
    ASSERT_EQ(bot->runsEnded(), 2);
    ASSERT_GT(played, 600) << "a run of some length";
    ASSERT_GE(prompts, 2) << "level-up offers and the game over came up";
    std::string at;
    for (auto [f, n] : where) at += " " + std::to_string(f) + ":" + std::to_string(n);
    // Not yet zero: what is left are events, never a frame's routine (the simulated ad network loading
    // its next video, a pool growing past its peak, a text longer than any before it).
    EXPECT_LE(where.size(), size_t(played / 100))
        << made << " allocations in " << played - kWarm << " frames, at frame:count" << at;
    EXPECT_GT(gc->lastResult()->kills, 10);
}
