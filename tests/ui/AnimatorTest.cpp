/*
 * Plays two small clips on a canvas and checks the poses and end events they produce over stepped
 * time. The fixture parses the controller, attaches it to the layer and puts a recorder on the
 * same object, which collects the event names the animator sends. Each test then sets a trigger,
 * steps the world and compares transforms and recorded names, so the step lengths are chosen
 * around the clip lengths of 0.5 and 0.2 seconds.
 */
#include "UiFixture.h"
#include "ui/Animator.h"
#include "ui/Canvas.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct Recorder : Behaviour, IAnimationEventReceiver {
    std::vector<std::string> calls;
    void OnAnimationEvent(const std::string& fn) override { calls.push_back(fn); }
};

struct AnimatorTest : UiFixture {
    GameObject* layer = nullptr;
    Animator* anim = nullptr;
    Recorder* rec = nullptr;
    AnimatorTest() {
        std::string error;
        // The target "@content" stands for the object in contentTarget and an empty target for the
        // animator's own object. The target "gone" matches nothing in the layer, so the Open clip
        // also shows that a track without an object does not stop the others.
        auto data = AnimatorControllerData::Parse(R"({"states": {
            "Open": {"duration": 0.5, "tracks": [
                {"target": "@content", "property": "scale", "keys": [[0, 0], [0.5, 1]]},
                {"target": "@content", "property": "alpha", "keys": [[0, 0], [0.25, 1]]},
                {"target": "gone", "property": "posX", "keys": [[0, 5]]}],
              "events": [{"time": 0.5, "function": "OnLayerOpenDone"}]},
            "Close": {"duration": 0.2, "tracks": [{"target": "", "property": "posY", "keys": [[0, 0], [0.2, -100]]}],
              "events": [{"function": "OnLayerCloseDone"}]}}})",
                                                  error);
        EXPECT_TRUE(data) << error;
        layer = Build(CanvasJson("L", 0, R"({"name": "content", "components": [{"type": "CanvasGroup"}]})"));
        anim = layer->AddComponent<Animator>();
        anim->SetControllerData(std::make_shared<AnimatorControllerData>(*data));
        anim->contentTarget = Ref<GameObject>(layer->Find("content"));
        rec = layer->AddComponent<Recorder>();
    }
};
}  // namespace

TEST_F(AnimatorTest, ATriggerPlaysItsClipInRealTimeAndTheEndEventFiresOnce) {
    world.time().timeScale = 0;  // screens animate while the game is paused
    GameObject* content = layer->Find("content");
    anim->SetTrigger("Open");
    EXPECT_FLOAT_EQ(content->transform().localScale().x, 0) << "the first pose applies at once";
    StepFor(world, 0.25f);
    // Halfway through a 0.5 s ramp from 0 to 1 the scale is 0.5; the tolerance leaves room for
    // whole frames not landing exactly on 0.25 s.
    EXPECT_NEAR(content->transform().localScale().x, 0.5f, 0.02f);
    EXPECT_NEAR(content->GetComponent<CanvasGroup>()->alpha, 1, 1e-4);
    EXPECT_TRUE(rec->calls.empty());
    // 0.25 + 0.3 = 0.55 s, just past the end of the clip and its event at 0.5.
    StepFor(world, 0.3f);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"OnLayerOpenDone"});
    EXPECT_FLOAT_EQ(content->transform().localScale().x, 1);
    EXPECT_FALSE(anim->isPlaying());
    StepFor(world, 1);
    EXPECT_EQ(rec->calls.size(), 1u);
}

TEST_F(AnimatorTest, ANewTriggerCutsTheClipShortAndDisabledAnimatorsWait) {
    anim->SetTrigger("Open");
    StepFor(world, 0.2f);
    // Open is only 0.2 s into its 0.5 s here, so its end event is still to come.
    anim->SetTrigger("Close");
    StepFor(world, 0.5f);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"OnLayerCloseDone"}) << "the cut clip's event never fires";
    EXPECT_FLOAT_EQ(layer->transform().localPosition().y, -100);

    rec->calls.clear();
    anim->SetEnabled(false);
    anim->SetTrigger("Open");
    StepFor(world, 1);
    EXPECT_TRUE(rec->calls.empty());
    anim->SetEnabled(true);
    // The trigger set while disabled is not lost: 0.6 s after enabling is enough for the whole 0.5
    // s clip.
    StepFor(world, 0.6f);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"OnLayerOpenDone"});
    EXPECT_FALSE(anim->HasState("Hide"));
}
