/*
 * Steps a world by fixed frame times and checks where its tweens have got to, after first checking
 * the easing curves on their own. A tween is configured by chained calls, advances when the world
 * steps and leaves the active set when it completes, is cancelled or loses its target. Several
 * tests change tweens from inside their own callbacks, which must work while the step is still
 * running. The event bus is tested here as well, without a world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace zavrik;

namespace {
// GoogleTest builds a new fixture for each test, so no tween carries over. The world is declared
// before obj because obj's initialiser uses it.
struct TweenTest : ::testing::Test {
    World world;
    GameObject* obj = world.CreateObject("obj");
    // With the default frame time, ten frames make one second, which is how the frame counts below
    // are to be read.
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};
}  // namespace

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // Walks the enumerators by number and stops at OutElastic; Punch lies beyond it and is checked
    // by the table in the next test.
    for (int e = int(Ease::Linear); e <= int(Ease::OutElastic); ++e) {
        EXPECT_NEAR(ApplyEase(Ease(e), 0), 0, 1e-4) << e;
        EXPECT_NEAR(ApplyEase(Ease(e), 1), 1, 1e-4) << e;
    }
    EXPECT_NEAR(ApplyEase(Ease::InOutSine, 0.5f), 0.5f, 1e-5);
    EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0) << "back eases overshoot";
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1);
}

TEST(Eases, EveryEaseMatchesItsFormulaAtAQuarterAHalfAndThreeQuarters) {
    // Values from the usual easing formulas (easings.net; back eases with overshoot 1.70158,
    // InOutBack with 1.70158 * 1.525); Punch is this engine's own arch that leans back.
    struct Case {
        Ease ease;
        const char* name;
        float at[3];  // t = 0.25, 0.5, 0.75
    };
    const Case cases[] = {
        {Ease::Linear, "Linear", {0.250000f, 0.500000f, 0.750000f}},
        {Ease::InSine, "InSine", {0.076120f, 0.292893f, 0.617317f}},
        {Ease::OutSine, "OutSine", {0.382683f, 0.707107f, 0.923880f}},
        {Ease::InOutSine, "InOutSine", {0.146447f, 0.500000f, 0.853553f}},
        {Ease::InQuad, "InQuad", {0.062500f, 0.250000f, 0.562500f}},
        {Ease::OutQuad, "OutQuad", {0.437500f, 0.750000f, 0.937500f}},
        {Ease::InOutQuad, "InOutQuad", {0.125000f, 0.500000f, 0.875000f}},
        {Ease::InCubic, "InCubic", {0.015625f, 0.125000f, 0.421875f}},
        {Ease::OutCubic, "OutCubic", {0.578125f, 0.875000f, 0.984375f}},
        {Ease::InOutCubic, "InOutCubic", {0.062500f, 0.500000f, 0.937500f}},
        {Ease::InBack, "InBack", {-0.064137f, -0.087698f, 0.182590f}},
        {Ease::OutBack, "OutBack", {0.817410f, 1.087697f, 1.064137f}},
        {Ease::InOutBack, "InOutBack", {-0.099682f, 0.500000f, 1.099682f}},
        {Ease::InExpo, "InExpo", {0.005524f, 0.031250f, 0.176777f}},
        {Ease::OutExpo, "OutExpo", {0.823223f, 0.968750f, 0.994476f}},
        {Ease::InOutExpo, "InOutExpo", {0.015625f, 0.500000f, 0.984375f}},
        {Ease::OutBounce, "OutBounce", {0.472656f, 0.765625f, 0.972656f}},
        {Ease::OutElastic, "OutElastic", {0.911612f, 1.015625f, 1.005524f}},
        {Ease::Punch, "Punch", {0.773398f, 0.937500f, 0.552427f}},
    };
    // One flag per enumerator up to Punch. An ease inserted before Punch without a table row
    // leaves its flag false and fails the last loop.
    std::vector<bool> covered(size_t(Ease::Punch) + 1, false);
    for (const Case& c : cases) {
        covered[size_t(c.ease)] = true;
        const float t[3] = {0.25f, 0.5f, 0.75f};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(ApplyEase(c.ease, t[i]), c.at[i], 2e-5) << c.name << " at " << t[i];
    }
    for (size_t e = 0; e < covered.size(); ++e) EXPECT_TRUE(covered[e]) << "ease " << e << " has no row";
}

TEST_F(TweenTest, MoveWithDelayAndCompletion) {
    int done = 0;
    // The delay takes the first 5 frames. The next 5 cover half of the 1 second move, giving x =
    // 5, and the last 5 finish it at 10.
    world.tweens().Move(obj, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetOnComplete([&] { ++done; });
    Step(5);
    EXPECT_FLOAT_EQ(obj->transform().position().x, 0);
    Step(5);
    EXPECT_NEAR(obj->transform().position().x, 5, 1e-3);
    Step(5);
    EXPECT_FLOAT_EQ(obj->transform().position().x, 10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(world.tweens().IsTweening(obj));
}

TEST_F(TweenTest, PingPongLoopsAndUnscaledTime) {
    float v = -1;
    // Scaled time stands still from here on, so only a tween that ignores the scale can advance.
    world.time().timeScale = 0;
    // Two loops are one trip out and one back, a second each: 1 after 10 frames, 0.5 after 15, and
    // 0 after 20, when the tween ends.
    world.tweens().Value(obj, 0, 1, 1.0f).SetLoopPingPong(2).SetIgnoreTimeScale().SetOnUpdate([&](float x) {
        v = x;
    });
    Step(10);
    EXPECT_NEAR(v, 1, 1e-4);
    Step(5);
    EXPECT_NEAR(v, 0.5f, 1e-3);
    Step(5);
    EXPECT_NEAR(v, 0, 1e-4);
    EXPECT_FALSE(world.tweens().IsTweening(obj));
    // A scaled tween does not move while paused.
    world.tweens().Scale(obj, {3, 3, 3}, 1.0f);
    Step(20);
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1);
}

TEST_F(TweenTest, CancelPauseResumeAndDestroyedTargets) {
    bool completed = false;
    // The turn makes 9 degrees per frame: 18 after two frames, unchanged through the five paused
    // ones, then 27 after one more. Cancelling must not run the completion callback.
    world.tweens().Rotate(obj, {0, 90, 0}, 1.0f).SetOnComplete([&] { completed = true; });
    Step(2);
    world.tweens().Pause(obj);
    Step(5);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 18, 1e-3);
    world.tweens().Resume(obj);
    Step(1);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 27, 1e-3);
    world.tweens().Cancel(obj);
    Step(10);
    EXPECT_FALSE(completed);

    GameObject* doomed = world.CreateObject("doomed");
    world.tweens().MoveLocal(doomed, {1, 1, 1}, 1.0f).SetOnComplete([&] { completed = true; });
    // Destroyed before the tween has had a single frame; the tween must drop out without touching
    // the object or completing.
    GameObject::Destroy(doomed);
    Step(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartNewTweens) {
    int legs = 0;
    // A std::function and not an auto lambda, because it has to name itself. Completions take legs
    // to 1 and 2, each starting another tween, and the third starts none.
    std::function<void()> again = [&] {
        if (++legs < 3) world.tweens().MoveLocal(obj, {float(legs), 0, 0}, 0.1f).SetOnComplete(again);
    };
    world.tweens().MoveLocal(obj, {0, 0, 0}, 0.1f).SetOnComplete(again);
    Step(10);
    EXPECT_EQ(legs, 3);
}

TEST(EventBus, DispatchesToListenersByNumber) {
    EventBus bus;
    double got = 0;
    int calls = 0;
    // The payload travels as std::any and any_cast needs the exact type, so the event must be sent
    // with a double such as 125.0 and not with 125.
    int64_t t1 = bus.AddListener(1, [&](const BusEvent& e) {
        got = std::any_cast<double>(e.data);
        ++calls;
    });
    // Declared ahead of the call and captured by reference, since the number is known only once
    // AddListener has returned and the listener reads it later, during dispatch.
    int64_t t2 = 0;
    t2 = bus.AddListener(1, [&](const BusEvent&) {
        bus.RemoveListener(1, t2);
        ++calls;
    });
    // False means that nobody listens to that number.
    EXPECT_FALSE(bus.Dispatch(2, 5.0));
    EXPECT_TRUE(bus.Dispatch(1, 125.0));
    EXPECT_EQ(got, 125.0);
    // Both listeners ran, although the second removed itself during the dispatch. The next
    // dispatch reaches just the first, giving 3.
    EXPECT_EQ(calls, 2);
    bus.Dispatch(1, 7.0);
    EXPECT_EQ(calls, 3) << "the listener removed itself";
    bus.RemoveListener(1, t1);
    EXPECT_EQ(bus.ListenerCount(1), 0u);
}

TEST_F(TweenTest, UpdateCallbacksMayStartManyTweensAndReplaceThemselves) {
    // Starting tweens from an update callback grows the engine's storage while the callback runs.
    std::vector<GameObject*> made;
    // Captured by copy, so it lives inside the callback. Reading it after 64 new tweens have been
    // started shows whether the running callback was destroyed or moved from under itself.
    std::string tag = "value tween updated";
    int updates = 0;
    Vec3 last{};
    world.tweens()
        .Value(obj, 0, 1, 1.0f)
        .SetOnUpdate([&, tag](float) {
            // Adds the extra tweens on the first update only; they last half a second and so are
            // finished within the ten frames.
            if (updates++ == 0)
                for (int i = 0; i < 64; ++i) {
                    made.push_back(world.CreateObject("extra"));
                    world.tweens().MoveLocal(made.back(), {1, 0, 0}, 0.5f);
                }
            EXPECT_EQ(tag, "value tween updated");
        })
        .SetOnUpdateVec([&](Vec3 v) { last = v; });
    Step(10);
    EXPECT_EQ(updates, 10);
    // A plain value tween also reports through the vector callback, with the value in x.
    EXPECT_NEAR(last.x, 1, 1e-4);
    EXPECT_FLOAT_EQ(made.back()->transform().localPosition().x, 1);

    int second = 0;
    // Declared outside so that the callback can reach its own tween. It swaps itself out in frame
    // 1, and the replacement runs in frames 2 and 3.
    TweenRef self;
    self = world.tweens().Value(obj, 0, 1, 1.0f).SetOnUpdate([&](float) {
        self.SetOnUpdate([&](float) { ++second; });
    });
    Step(3);
    EXPECT_EQ(second, 2) << "the replacement runs from the next frame";
}

TEST_F(TweenTest, AlphaTweensAndRestartLoops) {
    struct Fader : Behaviour, IAlphaTarget {
        float a = 1;
        float GetAlpha() const override { return a; }
        void SetAlpha(float v) override { a = v; }
    };
    auto* fader = obj->AddComponent<Fader>();
    // The tween finds the fader through IAlphaTarget and starts from its current alpha of 1, so
    // half a second brings it to 0.5.
    world.tweens().Alpha(obj, 0, 1.0f);
    Step(5);
    EXPECT_NEAR(fader->a, 0.5f, 1e-4);
    GameObject::Destroy(fader);  // the faded component goes, its object stays
    Step(10);
    EXPECT_FALSE(world.tweens().IsTweening(obj));

    std::vector<float> seen;
    // A null target gives a tween tied to no object. Each 0.5 second cycle takes 4 frames of
    // 0.125, so two cycles report 0.25, 0.5, 0.75, 1 twice: 8 values from 10 frames.
    world.tweens().Value(nullptr, 0, 1, 0.5f).SetLoopClamp(2).SetOnUpdate([&](float v) {
        seen.push_back(v);
    });
    // 0.125 is exact in binary, so rounding cannot push the end of a cycle into the next frame.
    Step(10, 0.125f);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_FLOAT_EQ(seen[3], 1);
    EXPECT_FLOAT_EQ(seen[4], 0.25f) << "the second cycle starts again from the start value";
    EXPECT_FLOAT_EQ(seen[7], 1);
}
