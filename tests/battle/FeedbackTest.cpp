/*
 * Checks what a player sees and feels in a run: the segmented health bar with its loss trail, the
 * fade, hide and spin helpers, the camera zooms, the pooled texts and the haptic pulses. The bar
 * and helper tests drive components in a bare World, while the run tests play through a
 * BattleWorld and its game controller. A test makes a change, steps frames of 1/60 s and reads
 * public fields, so 30 frames stand for half a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "BattleFixture.h"
#include "RecordingHaptics.h"
#include "battle/AutoAlpha.h"
#include "battle/AutoHide.h"
#include "battle/AutoRotate.h"
#include "battle/CameraFollow.h"
#include "battle/DinoEnemy.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/RunFeedback.h"
#include "battle/UIHPBar.h"
#include "battle/UITextDamage.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

const Color kLow{1, 0, 0}, kMid{1, 1, 0}, kHigh{0, 1, 0}, kNone{0, 0, 0};

// With three colours and a maximum of 3, one hit point is one segment, so the expected fills can
// be read straight off the hp value.
struct BarTest : ::testing::Test {
    World world;
    UIHPBar* bar = nullptr;
    void SetUp() override {
        bar = world.CreateObject("Bar")->AddComponent<UIHPBar>();
        bar->colorHPs = {kLow, kMid, kHigh};
        bar->colorHPNone = kNone;
        bar->SetHpMax(3);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
};

TEST_F(BarTest, EachHitPointValueShowsItsSegmentOverTheColourBelow) {
    EXPECT_EQ(bar->barColor, kHigh);
    EXPECT_FLOAT_EQ(bar->fill, 1);
    // The fraction of hp is the fill of its segment: 2.5 shows segment 2 half full over the colour
    // of segment 1. A whole value stays on the segment just emptied, so 2 is segment 2 at fill 0,
    // and the maximum 3 is segment 2 at fill 1. Under segment 0 lies colorHPNone, and a negative
    // hp shows as 0.
    struct Case {
        double hp;
        int segment;
        float fill;
        Color bar, bg;
    } cases[] = {
        {3, 2, 1, kHigh, kMid},     {2.5, 2, 0.5f, kHigh, kMid}, {2, 2, 0, kHigh, kMid},
        {1, 1, 0, kMid, kLow},      {0, 0, 0, kLow, kNone},      {-9996, 0, 0, kLow, kNone},
        {1.5, 1, 0.5f, kMid, kLow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        bar->UpdateHpBar(c.hp);
        EXPECT_EQ(bar->Segment(), c.segment);
        EXPECT_FLOAT_EQ(bar->fill, c.fill);
        EXPECT_EQ(bar->barColor, c.bar);
        EXPECT_EQ(bar->bgColor, c.bg);
    }
    bar->colorHPs.clear();
    bar->UpdateHpBar(1.5);
    EXPECT_FLOAT_EQ(bar->fill, 0.5f) << "without colours the bar is one segment";
}

TEST_F(BarTest, ALossLeavesATrailThatDrainsAndAGainFillsItAtOnce) {
    bar->UpdateHpBar(2.5);  // fill 1 -> 0.5
    EXPECT_TRUE(bar->effectEnabled);
    EXPECT_FLOAT_EQ(bar->effectFill, 1);
    Step(30);  // half a second at 0.5 per second
    EXPECT_NEAR(bar->effectFill, 0.75f, 0.02f);
    bar->UpdateHpBar(2.25);  // a second loss while the trail drains: the trail keeps its place
    EXPECT_NEAR(bar->effectFill, 0.75f, 0.02f);
    Step(120);
    EXPECT_FLOAT_EQ(bar->effectFill, bar->fill);
    EXPECT_FALSE(bar->effectEnabled) << "hidden once the bar reaches it";

    // A gain puts the trail at the top of the segment, not at the new fill of 0.75, and turns it
    // on again after it was hidden.
    bar->UpdateHpBar(2.75);  // a heal right after
    EXPECT_FLOAT_EQ(bar->effectFill, 1);
    EXPECT_TRUE(bar->effectEnabled);
}

TEST(FeedbackHelpers, FadeHideAndSpinByTheFrameTime) {
    World world;
    GameObject* text = world.CreateObject("Text");
    auto* t = text->AddComponent<UITextDamage>();
    auto* fade = text->AddComponent<AutoAlpha>();
    fade->timeHide = 0.5f;
    fade->Restart();
    GameObject* gone = world.CreateObject("Gone");
    // The object is inactive while the component is added and set up, so its time is already 0.25
    // s when it first becomes active.
    gone->SetActive(false);
    gone->AddComponent<AutoHide>()->timeHide = 0.25f;
    gone->SetActive(true);
    auto* spin = world.CreateObject("Spin")->AddComponent<AutoRotate>();
    spin->isClockwise = true;
    // Fifteen frames are 0.25 s: half of the 0.5 s fade, and -25 degrees of spin at 100 degrees
    // per second, clockwise being negative z.
    for (int i = 0; i < 15; ++i) world.Step(1.0f / 60);
    EXPECT_NEAR(t->GetAlpha(), 0.5f, 0.05f) << "faded through the canvas-group stand-in";
    EXPECT_NEAR(spin->gameObject()->transform().localEulerAngles().z, -25, 0.01f);
    EXPECT_TRUE(text->activeSelf());
    // One frame more takes the clock clearly past 0.25 s, so rounding in the summed frame times
    // cannot decide the result. The 16 frames after it end at 32, about 0.53 s, past the fade.
    world.Step(1.0f / 60);
    EXPECT_FALSE(gone->activeSelf());
    for (int i = 0; i < 16; ++i) world.Step(1.0f / 60);
    EXPECT_FALSE(text->activeSelf());
}

// The folder is declared before the world and so is destroyed after it, because the world saves
// into that folder when it goes.
struct FeedbackRunTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<BattleWorld> bw = std::make_unique<BattleWorld>(11, dir.path);
    GamePlayController& gc() { return *bw->gc; }
    Camera& cam() { return bw->world.camera(); }
    bool PlayerInView() {
        Vec2 s = cam().WorldToScreenPoint(bw->PlayerPos());
        return s.x >= 0 && s.y >= 0 && s.x <= cam().screenSize.x && s.y <= cam().screenSize.y;
    }
    // The enemy starts one unit to the right of the player and heads six units to the left, so its
    // path crosses the player. Init then gives it the level that decides who wins the contact.
    DinoEnemy* EnemyAtPlayer(int32_t level) {
        Vec3 p = bw->PlayerPos();
        DinoEnemy* e = gc().SpwamEnemy(p + Vec3{1, 0, 0}, p + Vec3{-6, 0, 0}, 1);
        e->Init(level, 0, p + Vec3{1, 0, 0}, p + Vec3{-6, 0, 0}, gc().level, 1);
        return e;
    }
    // Reaching the limit is not a failure here, so the caller has to check the outcome itself.
    template <typename F>
    void StepUntil(F done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i) bw->Step();
    }
};

TEST_F(FeedbackRunTest, ARunStartsWithAZoomOnThePlayerAndTheBigFormWidensTheView) {
    bw->StartScene();
    const float rest = cam().orthographicSize;
    const Vec3 restPos = cam().position;
    bw->StartRun(1, true);
    CameraFollow& follow = *gc()._cameraFollow;
    EXPECT_TRUE(follow.IsTouring());
    float least = rest;
    int frames = 0;
    // The tour can end before the camera is back at its resting size, so both are waited for; the
    // cap of 300 frames is five seconds.
    for (; frames < 300 && (follow.IsTouring() || cam().orthographicSize < rest); ++frames) {
        bw->Step();
        least = std::min(least, cam().orthographicSize);
        ASSERT_TRUE(PlayerInView());
    }
    EXPECT_NEAR(least, follow.zoomInSize, 0.05f);
    // The player stands where the camera is: it zooms in for 0.5 s of the 0.6 s stay, then out.
    EXPECT_NEAR(float(frames) / 60, 0.6f + 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(cam().orthographicSize, rest);
    EXPECT_EQ(cam().position, restPos) << "the field is seen as it was laid out";

    // Steering to a corner keeps the whole field in the view at rest.
    bw->DragPlayerTo({gc().layout.xSafeBorder.y, 0, gc().layout.ySafeBorder.x}, 30);
    EXPECT_EQ(cam().position, restPos);
    EXPECT_TRUE(PlayerInView());

    gc().dinoMe()->SetLevelMax();
    bw->Step(40);
    EXPECT_NEAR(cam().orthographicSize, follow.zoomOutSize, 0.05f);
    EXPECT_TRUE(PlayerInView());
    gc().dinoMe()->EndLevelMax();
    bw->Step(40);
    EXPECT_NEAR(cam().orthographicSize, rest, 0.05f);

    gc().dinoMe()->SetLevelMax();
    gc().dinoMe()->EndGame();  // a run ending in the big form leaves the normal view behind
    bw->Step(40);
    EXPECT_NEAR(cam().orthographicSize, rest, 0.05f);
}

TEST_F(FeedbackRunTest, HitsKillsAndCoinsShowOnTheBarAndAsPooledTexts) {
    RecordingHaptics haptics;
    // The platform keeps a pointer to this local recorder while the fixture's world outlives the
    // test body, which is why the pointer is cleared near the end.
    bw->world.platform().haptics = &haptics;
    bw->world.Get<NimbRemoteConfig>().heartByLevel = false;
    bw->StartRun(3, true);
    UIHPBar& bar = *gc().dinoMe()->uiHPBar;
    EXPECT_FLOAT_EQ(bar.fill, 1);
    EXPECT_EQ(bar.Segment(), 2);
    NimbObjectPoolManager& texts = *gc()._feedback->texts;

    DinoEnemy* strong = EnemyAtPlayer(9);
    StepUntil([&] { return gc().dinoMe()->hp < 3; });
    ASSERT_EQ(gc().dinoMe()->hp, 2);
    EXPECT_EQ(bar.Segment(), 2);
    EXPECT_FLOAT_EQ(bar.fill, 0);
    EXPECT_TRUE(bar.effectEnabled);
    ASSERT_EQ(texts.InUseCount(), 1u);
    auto shown = [&](const char* text) {
        for (NimbObjectPoolItem* item : texts.pool)
            if (item->isUsing && item->gameObject()->GetComponent<UITextDamage>()->Shown().text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(shown("-1"));
    EXPECT_EQ(haptics.pulses.size(), 1u) << "a hit vibrates";
    strong->EndGame(true);

    DinoEnemy* weak = EnemyAtPlayer(2);
    double gain = double(gc().expBonus + gc().expBonusAll) * gc().data().GetEnemyPoint(2, 0);
    StepUntil([&] { return !weak->isLive; });
    EXPECT_EQ(haptics.pulses.size(), 2u) << "a kill vibrates";
    EXPECT_TRUE(shown(("+" + std::to_string(int(std::lround(gain))) + " EXP").c_str()));

    // Every text fades and goes back by itself; the next ones reuse the same copies.
    bw->Step(150);
    EXPECT_EQ(texts.InUseCount(), 0u);
    size_t made = texts.pool.size();
    std::set<UITextDamage*> first;
    for (NimbObjectPoolItem* i : texts.pool) first.insert(i->gameObject()->GetComponent<UITextDamage>());
    // Each round shows two texts, and 70 frames give both time to fade and return. The next round
    // then finds free copies, so ten more texts must leave the pool at its earlier size.
    for (int round = 0; round < 5; ++round) {
        gc()._feedback->GoldTaken(bw->PlayerPos(), 10 + round);
        gc()._feedback->PlayerHurt(bw->PlayerPos(), 1, round == 4);
        bw->Step(70);
    }
    EXPECT_EQ(texts.pool.size(), made);
    EXPECT_EQ(texts.InUseCount(), 0u);
    for (NimbObjectPoolItem* i : texts.pool)
        EXPECT_TRUE(first.count(i->gameObject()->GetComponent<UITextDamage>()));

    bw->world.platform().haptics = nullptr;
    gc().dinoMe()->BuffHPMax();
    EXPECT_FLOAT_EQ(bar.fill, 1);
    EXPECT_FLOAT_EQ(bar.effectFill, 1) << "a heal fills the trail at once";
}

}  // namespace
}  // namespace zavrik
