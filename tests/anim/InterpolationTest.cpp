/*
 * Checks interpolation from the bottom up: easing curves alone, then keyframes that use a curve
 * between neighbouring keys, then clips played through AnimationState onto a Skeleton. The
 * expected numbers of the last stage depend on the arm rig that the fixture loads.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "anim/AnimationState.h"
#include "anim/Curve.h"
#include "anim/RigData.h"

namespace zavrik::anim {
namespace {

TEST(Curve, SteppedHoldsUntilTheNextKeyAndLinearIsIdentity) {
    Curve stepped = Curve::Stepped(), linear = Curve::Linear();
    // 0.999 probes just short of the next key, where a stepped curve must still give exactly 0;
    // the jump to 1 comes only at t = 1.
    for (float t : {0.0f, 0.25f, 0.999f}) {
        EXPECT_EQ(stepped.Apply(t), 0.0f) << t;
        EXPECT_FLOAT_EQ(linear.Apply(t), t);
    }
    EXPECT_EQ(stepped.Apply(1), 1.0f);
}

TEST(Curve, BezierMatchesTheExactCurve) {
    // The last case has control heights outside 0..1, so its curve dips midway: y is about 0.57,
    // 0.5 and 0.43 at s = 0.3, 0.5 and 0.7.
    struct Case {
        float x1, y1, x2, y2;
    } cases[] = {{0.42f, 0, 0.58f, 1}, {0.42f, 0, 1, 1}, {0, 0, 0.58f, 1}, {0.3f, 1.4f, 0.7f, -0.4f}};
    for (const Case& c : cases) {
        Curve curve = Curve::Bezier(c.x1, c.y1, c.x2, c.y2);
        // 41 samples, both ends included. The tolerance leaves room for Apply to approximate what
        // SolveBezier computes.
        for (int i = 0; i <= 40; ++i) {
            float t = float(i) / 40;
            EXPECT_NEAR(curve.Apply(t), Curve::SolveBezier(c.x1, c.y1, c.x2, c.y2, t), 4e-3f)
                << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " at " << t;
        }
    }
    // Symmetric ease-in-out passes through the middle; ease-in lags behind linear, ease-out leads.
    EXPECT_NEAR(Curve::Bezier(0.42f, 0, 0.58f, 1).Apply(0.5f), 0.5f, 1e-3f);
    EXPECT_LT(Curve::Bezier(0.42f, 0, 1, 1).Apply(0.3f), 0.2f);
    EXPECT_GT(Curve::Bezier(0, 0, 0.58f, 1).Apply(0.3f), 0.4f);
    // A known value of CSS "ease-in": x(s) = 1.26 s(1-s)^2 + 3s^2(1-s) + s^3 at s = 0.5 gives x = 0.6575,
    // y = 0.5.
    EXPECT_NEAR(Curve::SolveBezier(0.42f, 0, 1, 1, 0.6575f), 0.5f, 1e-4f);
}

TEST(Keyframes, EvaluatesBetweenAndHoldsOutsideTheKeys) {
    Keyframes k;
    // Two floats per key, so the values below read as (0, 10), (10, 20) and (30, 20).
    k.stride = 2;
    k.times = {1, 2, 4};
    k.values = {0, 10, 10, 20, 30, 20};
    // Each curve shapes the stretch from its own key to the next: t = 1.5 is halfway along the
    // linear one and gives (5, 15), while t = 3.9 lies in the stepped one and still gives (10,
    // 20). The last key has no stretch after it.
    k.curves = {Curve::Linear(), Curve::Stepped(), Curve::Linear()};
    struct Case {
        float t, x, y;
    } cases[] = {{0, 0, 10},     {1, 0, 10},  {1.5f, 5, 15}, {2, 10, 20},
                 {3.9f, 10, 20}, {4, 30, 20}, {9, 30, 20}};
    for (const Case& c : cases) {
        float v[2];
        k.Evaluate(c.t, v);
        EXPECT_FLOAT_EQ(v[0], c.x) << c.t;
        EXPECT_FLOAT_EQ(v[1], c.y) << c.t;
    }
}

TEST(Clips, RotateTranslateScaleColourAndAttachmentKeysPoseTheSkeleton) {
    auto rig = test::LoadArm();
    // The two Blink times lie on either side of the attachment swap, which switches outright
    // instead of blending.
    struct Case {
        const char* clip;
        float time;
        std::function<void(const Skeleton&)> check;
    } cases[] = {
        {"Turn", 0.5f, [](const Skeleton& s) { EXPECT_FLOAT_EQ(s.bones()[1].rotation, 45); }},
        {"Lift", 0.25f, [](const Skeleton& s) { EXPECT_FLOAT_EQ(s.bones()[0].y, 2.5f); }},
        {"Grow", 0.5f,
         [](const Skeleton& s) {
             EXPECT_FLOAT_EQ(s.bones()[1].scaleX, 1.5f);
             EXPECT_FLOAT_EQ(s.bones()[1].scaleY, 2.0f);
         }},
        {"Fade", 1.0f, [](const Skeleton& s) { EXPECT_NEAR(s.slots()[0].color.a, 0.5f, 1e-5f); }},
        {"Blink", 0.4f,
         [](const Skeleton& s) { EXPECT_EQ(s.slots()[2].attachment, s.data().FindAttachment("dot")); }},
        {"Blink", 0.6f,
         [](const Skeleton& s) {
             EXPECT_EQ(s.slots()[2].attachment, s.data().FindAttachment("dot_closed"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.time));
        // A new skeleton and state for each case, so no pose or track time carries over from the
        // one before.
        Skeleton sk(rig);
        AnimationState st(rig);
        // Not looped, so a time at the clip's end reads its final pose rather than wrapping to the
        // start.
        st.SetAnimation(0, c.clip, false);
        // Update only moves the clip's time, here from 0 straight to the sampled moment; Apply
        // then writes the pose that the check reads.
        st.Update(c.time);
        st.Apply(sk);
        c.check(sk);
    }
}

}  // namespace
}  // namespace zavrik::anim
