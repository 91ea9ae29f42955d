/*
 * Checks small self-running behaviours: camera shake, timed hiding, looping moves, scales and
 * rotation, child order, and enable events. Each test attaches a behaviour to an object in a fresh
 * world, advances fixed steps of an eighth of a second, and compares the transform or active state
 * with a value worked out by hand. Setting timeScale to 0 separates behaviours that run in real
 * time from those that stop with the game. Many checks depend on what activation and deactivation
 * reset.
 */
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/World.h"
#include "framework/NimbAlwayChildOrder.h"
#include "framework/NimbAutoEnableOrDisableCallback.h"
#include "framework/NimbAutoHideObject.h"
#include "framework/NimbAutoMove.h"
#include "framework/NimbAutoRotate.h"
#include "framework/NimbAutoScale.h"
#include "framework/NimbAutoShowObject.h"
#include "framework/NimbCameraShake.h"

using namespace zavrik;

namespace {
// An eighth has an exact binary form, so repeated steps add up without rounding and a deadline
// falls on a definite step.
constexpr float kDt = 0.125f;
struct SupportTest : ::testing::Test {
    World world;
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
};
void ExpectNear(Vec3 a, Vec3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

// After three quarters of the duration the factor is the remaining share divided by a quarter. At
// 0.8 of 1 s that is 0.2 / 0.25 = 0.8, and at 1.8 of 2 s it is 0.1 / 0.25 = 0.4. Times past the
// end stay at 0 and do not go negative.
TEST(CameraShakeDamping, FullForThreeQuartersThenLinearToZero) {
    struct Case {
        float elapsed, expected;
    } cases[] = {{0, 1}, {0.5f, 1}, {0.75f, 1}, {0.8f, 0.8f}, {0.875f, 0.5f}, {1, 0}, {2, 0}};
    for (auto c : cases) EXPECT_NEAR(NimbCameraShake::Damping(c.elapsed, 1), c.expected, 1e-5f) << c.elapsed;
    EXPECT_NEAR(NimbCameraShake::Damping(1.8f, 2), 0.4f, 1e-5f);
}

TEST_F(SupportTest, CameraShakeOffsetsFollowTheDampingAndEndWhereItBegan) {
    GameObject* cam = world.CreateObject("Camera");
    const Vec3 p{3, 20, -4};
    cam->transform().SetPosition(p);
    auto* shake = cam->AddComponent<NimbCameraShake>();
    Step();                      // started
    // The replay matches only while nothing else in this world draws random numbers. Each frame
    // uses two values, first for x and then for z, so changing that order or adding a draw would
    // break the comparison.
    Random replay(0x5eed);       // the world's generator, drawn in the same order
    world.time().timeScale = 0;  // real time: a paused game still shakes
    shake->ShakeCamera(2.0f, 1.0f);
    shake->ShakeCamera(9.0f, 5.0f);  // ignored while running
    EXPECT_FLOAT_EQ(shake->curMagnitude, 2.0f);
    // Seven steps reach 0.875 s, where the damping is down to 0.5. The eighth completes the 1 s
    // shake, and the camera must then be back at exactly p, hence the strict comparison.
    for (int k = 1; k <= 7; ++k) {
        Step();
        float d = NimbCameraShake::Damping(k * kDt, 1.0f);
        float dx = (2 * replay.Value() - 1) * 2.0f * d;
        float dz = (2 * replay.Value() - 1) * 2.0f * d;
        ExpectNear(cam->transform().position(), {p.x + dx, p.y, p.z + dz}, "frame offset");
    }
    Step();
    EXPECT_FALSE(shake->isRunning);
    EXPECT_EQ(shake->curDuration, 0.0f);
    EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(SupportTest, LoopingShakeRestartsWithTheSameValuesAndStopsOnDeactivation) {
    GameObject* cam = world.CreateObject("Camera");
    auto* shake = cam->AddComponent<NimbCameraShake>();
    shake->isLoop = true;
    shake->isAutoPlay = true;
    shake->magnitude = 0.5f;
    shake->shakeDuration = 0.5f;
    Step();  // first run: the authored shake begins
    EXPECT_TRUE(shake->isRunning);
    bool sawOrigin = false;
    // The 24 steps last 3 s, enough for several half-second shakes. The flag has to stay set
    // across each restart, so a gap between cycles would show up here.
    for (int i = 0; i < 24; ++i) {
        Step();
        EXPECT_TRUE(shake->isRunning);
        EXPECT_FLOAT_EQ(shake->curMagnitude, 0.5f);
        EXPECT_FLOAT_EQ(shake->curDuration, 0.5f);
        Vec3 at = cam->transform().position();
        EXPECT_LE(std::abs(at.x), 0.5f);
        if (at == Vec3{}) sawOrigin = true;
    }
    EXPECT_TRUE(sawOrigin) << "each cycle ends back at the start";
    // Switching off in the middle of a shake has to undo the current offset, or the camera would
    // stay displaced.
    cam->SetActive(false);
    EXPECT_FALSE(shake->isRunning);
    EXPECT_EQ(cam->transform().position(), Vec3{});

    // A zero-length looping shake does not hang the frame.
    cam->SetActive(true);
    shake->ShakeCamera(1.0f, 0.0f);
    Step(3);
    EXPECT_EQ(cam->transform().position(), Vec3{});
}

TEST_F(SupportTest, AutoHideObjectCountsGameTimeFromTheEndOfTheFrame) {
    GameObject* g = world.CreateObject("Banner");
    g->AddComponent<NimbAutoHideObject>()->timeHide = 0.5f;
    // The 0.5 s wait is four steps, but counting starts at the end of the first frame, so hiding
    // takes five. Three steps pass here and two after the pause, while the ten paused ones add
    // nothing.
    Step(3);
    EXPECT_TRUE(g->activeSelf());
    world.time().timeScale = 0;
    Step(10);
    EXPECT_TRUE(g->activeSelf()) << "frozen while paused";
    world.time().timeScale = 1;
    Step(2);
    EXPECT_FALSE(g->activeSelf());

    // Hidden early: the old timer is gone and a new enabling starts a full one.
    g->SetActive(true);
    // Had the old timer survived the switch, the object would vanish three steps later. It is
    // still active after four and goes on the fifth, which is a full new wait.
    Step(2);
    g->SetActive(false);
    g->SetActive(true);
    Step(4);
    EXPECT_TRUE(g->activeSelf());
    Step(1);
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(SupportTest, AutoMoveStartsFromItsAuthoredPlaceOnEveryEnabling) {
    GameObject* g = world.CreateObject("Arrow");
    g->SetActive(false);
    g->transform().SetLocalPosition({1, 0, 0});
    auto* move = g->AddComponent<NimbAutoMove>();
    g->SetActive(true);  // woken here: the authored place is (1, 0, 0)
    move->vTarget = {3, 0, 0};
    move->time = 1;
    move->loopType = LoopType::PingPong;
    // The fields were set after the first activation, so the object is switched off and on to
    // start a move with them.
    g->SetActive(false);
    g->SetActive(true);
    // The target is an absolute local position: from x = 1 to 3 in 1 s, four steps reach 2 and
    // eight reach 3. The ping-pong loop is back at 2 after twelve.
    Step(4);
    ExpectNear(g->transform().localPosition(), {2, 0, 0});
    Step(4);
    ExpectNear(g->transform().localPosition(), {3, 0, 0});
    Step(4);
    ExpectNear(g->transform().localPosition(), {2, 0, 0}, "and back");
    g->SetActive(false);
    Step(4);
    g->SetActive(true);
    // The start position is restored during activation itself, so no step is needed before the
    // check.
    ExpectNear(g->transform().localPosition(), {1, 0, 0});
}

TEST_F(SupportTest, AutoScaleWaitsItsDelayAndRunsInRealTime) {
    GameObject* g = world.CreateObject("Badge");
    g->SetActive(false);
    auto* scale = g->AddComponent<NimbAutoScale>();
    scale->vTarget = {2, 2, 2};
    scale->time = 0.5f;
    scale->delay = 0.25f;
    world.time().timeScale = 0;
    g->SetActive(true);
    // The first two steps use up the 0.25 s delay. Four more cover the 0.5 s scaling, passing 1.5
    // half-way, all with game time stopped.
    Step(2);
    ExpectNear(g->transform().localScale(), {1, 1, 1}, "still in the delay");
    Step(2);
    ExpectNear(g->transform().localScale(), {1.5f, 1.5f, 1.5f});
    Step(2);
    ExpectNear(g->transform().localScale(), {2, 2, 2});
}

TEST_F(SupportTest, RotateChildOrderShowAndEnableEvents) {
    GameObject* parent = world.CreateObject("Panel");
    GameObject* a = world.CreateObject("a", parent);
    GameObject* b = world.CreateObject("b", parent);
    GameObject* c = world.CreateObject("c", parent);
    a->AddComponent<NimbAlwayChildOrder>()->order = 2;
    auto* spin = b->AddComponent<NimbAutoRotate>();
    spin->velocity = {0, 0, 40};
    world.time().timeScale = 0;
    Step(4);
    EXPECT_EQ(a->GetSiblingIndex(), 2u);
    // At 40 degrees per second each step turns 5 degrees: four give 20, and the fifth, taken
    // before StopRotate, gives 25.
    EXPECT_NEAR(b->transform().localEulerAngles().z, 20, 1e-4f) << "real time";
    c->SetAsLastSibling();
    // These two moves leave the child at index 0, and one step puts it back at 2, so the order is
    // enforced while running and not only at the start.
    a->SetAsFirstSibling();
    Step();
    EXPECT_EQ(a->GetSiblingIndex(), 2u);
    spin->StopRotate();
    Step(4);
    EXPECT_NEAR(b->transform().localEulerAngles().z, 25, 1e-4f) << "stopped after one more frame";
    spin->Reload();
    EXPECT_EQ(b->transform().localEulerAngles(), Vec3{});

    GameObject* host = world.CreateObject("host");
    host->SetActive(false);
    auto* show = host->AddComponent<NimbAutoShowObject>();
    auto* events = host->AddComponent<NimbAutoEnableOrDisableCallback>();
    b->SetActive(false);
    show->gos = {b};
    int enabled = 0, disabled = 0;
    events->onEnableCallback.AddListener([&] { ++enabled; });
    events->onDisableCallback.AddListener([&] { ++disabled; });
    host->SetActive(true);
    // The listed object is shown during the activation call, before any step.
    EXPECT_TRUE(b->activeSelf());
    host->SetActive(false);
    host->SetActive(true);
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(disabled, 1);
    // Destroying the world may disable the host and call the listener, whose captured counters are
    // locals of this test.
    events->onDisableCallback.RemoveAllListeners();  // the counters die before the world does
}
