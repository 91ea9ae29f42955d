// Closing a layer at any moment of its opening, over every kind of layer below it: the frame-by-frame
// state of the stack, what is seen and what takes input, for the whole window of close times.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "FrameworkFixture.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// How much of a layer is seen: nothing when put away, else its content's alpha times the part of
// the content that is on screen (slide clips move it sideways by one reference width).
float Seen(NimbLayer* l) {
    if (!l->gameObject()->activeInHierarchy()) return 0;
    GameObject* content = l->gContentAll.Get();
    float alpha = content->GetComponent<CanvasGroup>()->alpha;
    float x = std::abs(content->GetComponent<RectTransform>()->anchoredPosition().x);
    return alpha * std::clamp(1 - x / 1334, 0.0f, 1.0f);
}

bool Cached(NimbLayerController* c, NimbLayer* l) {
    for (auto& [key, list] : c->LayerCaches())
        for (auto& ref : list)
            if (ref == l) return true;
    return false;
}

struct Pair {
    const char* below;
    const char* top;
};

// Below: no animation at all, slide, slide kept active while covered, normal, popup, normal without
// a state machine. On top: no animation, slide, normal, popup, and the message box itself.
std::vector<Pair> AllPairs() {
    std::vector<Pair> out;
    for (const char* below : {"LMenu", "LSlideA", "LSlideGame", "LReward", "LDialog", "LNoAnim"})
        for (const char* top : {"LShop", "LSlideB", "LReward", "LDialog", "LPopup"})
            out.push_back({below, top});
    return out;
}

void PrintTo(const Pair& p, std::ostream* os) {
    *os << p.top << " over " << p.below;
}

struct LayerSweepTest : FrameworkFixture {
    // A fresh controller, so that every case starts from new layers.
    void Restart() {
        GameObject::Destroy(controller->gameObject());
        world.Step(kFrame);
        controller = NimbLayerController::Create();
        ASSERT_NE(controller, nullptr);
        world.Step(kFrame);
    }
};

struct LayerTransitionTest : LayerSweepTest, ::testing::WithParamInterface<Pair> {
    // The first rule the frame breaks, or "".
    std::string Check(NimbLayer* below, NimbLayer* top, float& topSeen) {
        const auto& stack = controller->Layers(below->position);
        if (stack.size() != 1 || stack[0] != below) return "the stack is not just the layer below";
        if (!below->gameObject()->activeInHierarchy()) return "the uncovered layer was put away";
        if (InputOn(below) && Seen(below) < 0.999f)
            return "the uncovered layer takes input before it is fully seen";
        if (InputOn(top)) return "the closing layer takes input";
        float seen = Seen(top);
        if (seen > topSeen + 1e-4f) {
            std::ostringstream s;
            s << "the closing layer comes back into view (" << topSeen << " -> " << seen << ")";
            return s.str();
        }
        topSeen = seen;
        return "";
    }
};

}  // namespace

TEST_P(LayerTransitionTest, ClosingAtAnyMomentOfTheOpeningLeavesTheLayerBelowShownWithInput) {
    const Pair pair = GetParam();
    constexpr int kLastCloseFrame = 48;  // 0.8 s: past every open clip and its delayed start
    for (int closeFrame = 0; closeFrame <= kLastCloseFrame; ++closeFrame) {
        Restart();
        NimbLayer* below = controller->ShowLayer(pair.below);
        ASSERT_NE(below, nullptr);
        StepFor(world, 0.6f);
        ASSERT_TRUE(below->isLayerAnimOpenDone) << pair.below;
        NimbLayer* top = controller->ShowLayer(pair.top);
        ASSERT_NE(top, nullptr);
        for (int f = 0; f < closeFrame; ++f) world.Step(kFrame);

        float topSeen = Seen(top);
        top->Close();
        const std::string where = std::string(pair.top) + " over " + pair.below + " closed after " +
                                  std::to_string(closeFrame) + " frames";
        std::string broken = Check(below, top, topSeen);
        ASSERT_EQ(broken, "") << where << ", at the close";
        for (int f = 1; f <= 60; ++f) {  // 1 s: the longest close and reopen take 0.5 s
            world.Step(kFrame);
            broken = Check(below, top, topSeen);
            ASSERT_EQ(broken, "") << where << ", " << f << " frames later";
        }
        EXPECT_TRUE(InputOn(below)) << where;
        EXPECT_TRUE(below->isLayerAnimOpenDone) << where;
        EXPECT_NEAR(Seen(below), 1, 1e-4) << where;
        EXPECT_FALSE(top->gameObject()->activeSelf()) << where;
        EXPECT_TRUE(Cached(controller, top)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LayerTransitionTest, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<Pair>& p) {
                             return std::string(p.param.top) + "_over_" + p.param.below;
                         });

TEST_F(LayerSweepTest, ALayerUncoveredAndCoveredAgainAtAnyMomentEndsAwayAndComesBackWhole) {
    // A slide layer is closed while it opens, and another one is opened over the same layer while
    // that one is still coming back: every pair of moments ends with the layer below put away under
    // the new one, and back, whole and with input, once the new one closes too.
    for (const char* belowKey : {"LSlideA", "LReward"}) {
        for (int closeFrame = 0; closeFrame <= 36; closeFrame += 3) {
            for (int coverFrame = 0; coverFrame <= 30; coverFrame += 3) {
                Restart();
                const std::string where = std::string(belowKey) + ", closed after " +
                                          std::to_string(closeFrame) + " frames, covered again " +
                                          std::to_string(coverFrame) + " frames later";
                NimbLayer* below = controller->ShowLayer(belowKey);
                StepFor(world, 0.6f);
                NimbLayer* first = controller->ShowLayer("LSlideB");
                for (int f = 0; f < closeFrame; ++f) world.Step(kFrame);
                first->Close();
                for (int f = 0; f < coverFrame; ++f) world.Step(kFrame);
                NimbLayer* second = controller->ShowLayer("LSlideB");
                for (int f = 0; f < 60; ++f) {
                    world.Step(kFrame);
                    for (NimbLayer* l : {below, second})
                        ASSERT_FALSE(InputOn(l) && Seen(l) < 0.999f)
                            << where << ": " << l->layerKey << " takes input before it is fully seen";
                }
                EXPECT_FALSE(InputOn(below)) << where;
                EXPECT_FALSE(below->gameObject()->activeSelf()) << where << ": a covered layer is put away";
                EXPECT_TRUE(InputOn(second)) << where;
                EXPECT_NEAR(Seen(second), 1, 1e-4) << where;

                second->Close();
                StepFor(world, 1);
                EXPECT_EQ(controller->GetCurrentLayer(Position::Bootom), below) << where;
                EXPECT_TRUE(InputOn(below)) << where;
                EXPECT_NEAR(Seen(below), 1, 1e-4) << where;
                EXPECT_FALSE(second->gameObject()->activeSelf()) << where;
            }
        }
    }
}

TEST_F(LayerSweepTest, ACoveredLayerClosedWhileAwayGoesStraightToTheCache) {
    // Slid away under another layer, then closed from below it (a screen closing a covered one).
    for (const char* key : {"LSlideA", "LReward"}) {
        Restart();
        NimbLayer* covered = controller->ShowLayer(key);
        StepFor(world, 0.6f);
        NimbLayer* top = controller->ShowLayer("LSlideB");
        StepFor(world, 1);
        ASSERT_FALSE(covered->gameObject()->activeSelf()) << key;
        log::Capture capture;
        controller->HideLayer(covered);
        StepFor(world, 1);
        EXPECT_TRUE(Cached(controller, covered)) << key;
        EXPECT_FALSE(capture.Contains("couldn't be started")) << capture.Text();
        EXPECT_EQ(controller->Layers(Position::Bootom).size(), 1u);
        EXPECT_TRUE(InputOn(top));
        EXPECT_NEAR(Seen(top), 1, 1e-4);
    }
}
