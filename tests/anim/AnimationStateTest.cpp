#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "anim/AnimationState.h"
#include "anim/Skeleton.h"
#include "engine/Log.h"

namespace zavrik::anim {
namespace {

struct Player {
    std::shared_ptr<RigData> rig = test::LoadArm();
    Skeleton sk{rig};
    AnimationState st{rig};
    std::vector<std::string> heard;  // "complete Turn 2", "event up 7"
    Player() {
        st.defaultMix = 0;
        st.listener = [this](const AnimationEvent& e) {
            if (e.kind == AnimationEvent::Kind::Complete)
                heard.push_back("complete " + e.animation->name + " " + std::to_string(e.completions));
            else
                heard.push_back("event " + e.event->name + " " + std::to_string(e.event->intValue));
        };
    }
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) st.Update(dt);
        st.Apply(sk);
    }
    float Arm() const { return sk.bones()[1].rotation; }
    float RootY() const { return sk.bones()[0].y; }
};

TEST(AnimationState, LoopsWrapAndCompleteOncePerPassWhileOneShotsHoldTheirEnd) {
    Player p;
    TrackEntry* e = p.st.SetAnimation(0, "Turn", true);
    ASSERT_NE(e, nullptr);
    int ownCompletions = 0;
    e->onComplete = [&] { ++ownCompletions; };
    p.Step(0.25f, 10);  // 2.5 s of a 1 s loop
    EXPECT_NEAR(p.Arm(), 45, 1e-3f);
    EXPECT_EQ(ownCompletions, 2);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"complete Turn 1", "complete Turn 2"}));

    // One long step over several passes still reports each of them.
    p.heard.clear();
    p.Step(3.0f);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"complete Turn 3", "complete Turn 4", "complete Turn 5"}));

    p.heard.clear();
    p.st.SetAnimation(0, "Lift", false);
    p.Step(0.6f, 3);
    EXPECT_FLOAT_EQ(p.RootY(), 10);  // held at the end
    EXPECT_EQ(p.heard, (std::vector<std::string>{"complete Lift 1"}));
    EXPECT_FLOAT_EQ(p.Arm(), 0);  // Turn no longer applies: back to the setup pose
}

TEST(AnimationState, TimeScalesOfStateAndEntryMultiply) {
    Player p;
    p.st.SetAnimation(0, "Turn", true)->timeScale = 0.5f;
    p.st.timeScale = 0.5f;
    p.Step(1.0f);
    EXPECT_NEAR(p.Arm(), 22.5f, 1e-3f);  // a quarter second of clip time
    p.st.timeScale = 0;
    p.Step(5.0f);
    EXPECT_NEAR(p.Arm(), 22.5f, 1e-3f);  // frozen
}

TEST(AnimationState, CrossfadeBlendsFromTheOldPoseOverTheMixDuration) {
    Player p;
    p.st.SetMix("Turn", "Lift", 0.4f);
    p.st.SetAnimation(0, "Turn", true);
    p.Step(0.5f);  // arm at 45
    EXPECT_NEAR(p.Arm(), 45, 1e-3f);
    TrackEntry* lift = p.st.SetAnimation(0, "Lift", false);
    ASSERT_NE(lift, nullptr);
    EXPECT_FLOAT_EQ(lift->mixDuration, 0.4f);
    p.Step(0.2f);
    // Halfway: Turn has moved on to 0.7 s (63 degrees) and fades out; Lift is at 0.2 s (y 2) fading in.
    EXPECT_NEAR(p.Arm(), 63 * 0.5f, 1e-3f);
    EXPECT_NEAR(p.RootY(), 2 * 0.5f, 1e-3f);
    p.Step(0.2f);
    EXPECT_NEAR(p.Arm(), 0, 1e-3f);  // mix over: only Lift
    EXPECT_NEAR(p.RootY(), 4, 1e-3f);

    // Without a mix the new clip takes over at once.
    p.st.SetMix("Lift", "Turn", 0);
    p.st.SetAnimation(0, "Turn", true);
    p.Step(0.5f);
    EXPECT_NEAR(p.Arm(), 45, 1e-3f);
    EXPECT_FLOAT_EQ(p.RootY(), 0);
}

TEST(AnimationState, CrossfadeTakesTheShortWayRoundForAngles) {
    const char* rigText = R"({"bones": [{"name": "b"}], "animations": {
        "A": {"bones": {"b": {"rotate": [{"time": 0, "value": 170}]}}},
        "B": {"bones": {"b": {"rotate": [{"time": 0, "value": -170}]}}}}})";
    auto r = RigLoader::Parse(rigText, "turn.json");
    ASSERT_TRUE(r) << r.error;
    Skeleton sk(r.rig);
    AnimationState st(r.rig);
    st.defaultMix = 1;
    st.SetAnimation(0, "A", false);
    st.Update(0.1f);
    st.SetAnimation(0, "B", false);
    st.Update(0.5f);
    st.Apply(sk);
    float rot = std::fmod(sk.bones()[0].rotation + 360.0f, 360.0f);
    EXPECT_NEAR(rot, 180, 1e-3f);  // through 180, not through 0
}

TEST(AnimationState, QueuedClipsStartWhenThePreviousPassEnds) {
    Player p;
    p.st.SetAnimation(0, "Turn", true);
    p.Step(0.4f);
    TrackEntry* lift = p.st.AddAnimation(0, "Lift", false);  // after the loop pass in progress: t = 1
    ASSERT_NE(lift, nullptr);
    p.Step(0.5f);  // 0.9 s: still turning
    EXPECT_NEAR(p.Arm(), 81, 1e-3f);
    EXPECT_EQ(p.st.GetCurrent(0)->animation->name, "Turn");
    p.Step(0.35f);  // 1.25 s: Lift began at 1.0 and has played 0.25 s
    EXPECT_EQ(p.st.GetCurrent(0)->animation->name, "Lift");
    EXPECT_NEAR(p.RootY(), 2.5f, 1e-3f);

    // A delay on an empty track keeps the setup pose until it runs out.
    p.st.ClearTracks();
    p.st.AddAnimation(1, "Lift", false, 0.5f);
    p.Step(0.3f);
    EXPECT_FLOAT_EQ(p.RootY(), 0);
    p.Step(0.3f);
    EXPECT_NEAR(p.RootY(), 1, 1e-3f);

    // SetAnimation drops whatever was queued.
    p.st.SetAnimation(0, "Lift", false);
    p.st.AddAnimation(0, "Turn", true);
    p.st.SetAnimation(0, "Grow", false);
    p.Step(2.0f);
    EXPECT_EQ(p.st.GetCurrent(0)->animation->name, "Grow");
}

TEST(AnimationState, HigherTracksWinOnWhatTheyKey) {
    Player p;
    p.st.SetAnimation(0, "Lift", false);
    p.st.SetAnimation(1, "Turn", true);
    p.Step(0.5f);
    EXPECT_NEAR(p.RootY(), 5, 1e-3f);  // track 0 still owns the root
    EXPECT_NEAR(p.Arm(), 45, 1e-3f);   // track 1 turns the arm
    p.st.ClearTrack(1);
    p.Step(0.1f);
    EXPECT_FLOAT_EQ(p.Arm(), 0);
}

TEST(AnimationState, ClipEventsFireOncePerPassInTimeOrder) {
    Player p;
    p.st.SetAnimation(0, "Steps", true);
    p.Step(0.25f, 6);  // 1.5 s
    EXPECT_EQ(p.heard, (std::vector<std::string>{"event down 0", "event up 7", "complete Steps 1",
                                                 "event down 0", "event up 7"}));
}

TEST(AnimationState, CallbacksMayReplaceTheirOwnClip) {
    Player p;
    TrackEntry* lift = p.st.SetAnimation(0, "Lift", false);
    int calls = 0;
    lift->onComplete = [&] {
        ++calls;
        p.st.SetAnimation(0, "Turn", true);  // recycles the entry that is reporting
    };
    p.Step(1.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.st.GetCurrent(0)->animation->name, "Turn");
    p.Step(1.0f);  // the recycled entry's callback is gone; no second call
    EXPECT_EQ(calls, 1);
}

TEST(AnimationState, UnknownClipsAndTracksAreRefusedWithALogLine) {
    Player p;
    log::Capture logs;
    EXPECT_EQ(p.st.SetAnimation(0, "Fly", true), nullptr);
    EXPECT_TRUE(logs.Contains("Fly"));
    EXPECT_EQ(p.st.SetAnimation(-1, "Turn", true), nullptr);
    EXPECT_EQ(p.st.AddAnimation(99, "Turn", true), nullptr);
    p.Step(0.1f);  // nothing plays, nothing breaks
    EXPECT_FLOAT_EQ(p.Arm(), 0);
}

}  // namespace
}  // namespace zavrik::anim
