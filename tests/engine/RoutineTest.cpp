/*
 * Starts coroutines on a host behaviour, steps the world by 0.1 seconds a frame and checks what
 * they have appended to seen. A started routine runs at once to its first wait, and the world
 * resumes it in a frame where that wait is over. It ends early when its object is deactivated or
 * destroyed, or when it is stopped by its id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/World.h"

using namespace zavrik;

namespace {

struct Host : Behaviour {};

struct RoutineTest : ::testing::Test {
    World world;
    // The initialiser uses world, so this has to stay declared after it.
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    std::vector<std::string> seen;
    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

// tag is taken by value so that the coroutine frame owns it across the wait; seen is a reference
// and must outlive the routine.
Routine After(std::vector<std::string>& seen, float s, std::string tag) {
    co_await WaitSeconds(s);
    seen.push_back(tag);
}

Routine AfterReal(std::vector<std::string>& seen, float s, std::string tag) {
    co_await WaitSecondsRealtime(s);
    seen.push_back(tag);
}

}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    auto r = [](std::vector<std::string>& s) -> Routine {
        s.push_back("before");
        co_await NextFrame();
        s.push_back("after");
    };
    host->StartCoroutine(r(seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"before"}));
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

// Five frames bring both waits to 0.5 s. Ten paused frames take real time to 1.5 s, past its goal,
// while game time stays at 0.5; four more frames reach 0.9 and the fifth 1.0.
TEST_F(RoutineTest, PausingFreezesGameTimeWaitsButNotRealTimeOnes) {
    host->StartCoroutine(After(seen, 1.0f, "game"));
    host->StartCoroutine(AfterReal(seen, 1.0f, "real"));
    Step(5);
    world.time().timeScale = 0;
    Step(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"real"}));
    world.time().timeScale = 1;
    Step(4);
    EXPECT_TRUE(seen.size() == 1);
    Step(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, WaitUntilEndOfFrameAndChildren) {
    bool flag = false;
    auto until = [](std::vector<std::string>& s, bool& f) -> Routine {
        co_await WaitUntil([&f] { return f; });
        s.push_back("until");
    };
    auto eof = [](std::vector<std::string>& s) -> Routine {
        co_await WaitEndOfFrame();
        s.push_back("eof");
    };
    auto parent = [](std::vector<std::string>& s) -> Routine {
        co_await After(s, 0.25f, "child");
        s.push_back("parent");
    };
    struct Late : Behaviour {
        std::vector<std::string>* s;
        void LateUpdate() override { s->push_back("late"); }
    };
    world.CreateObject("late")->AddComponent<Late>()->s = &seen;
    host->StartCoroutine(until(seen, flag));
    host->StartCoroutine(eof(seen));
    host->StartCoroutine(parent(seen));
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"late", "eof"})) << "end of frame comes after LateUpdate";
    seen.clear();
    flag = true;
    Step(2);
    // The child's 0.25 s are over in the third frame, at 0.3, and the parent resumes in that same
    // frame, before LateUpdate.
    EXPECT_EQ(seen, (std::vector<std::string>{"until", "late", "child", "parent", "late"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    host->StartCoroutine(After(seen, 0.5f, "x"));
    host->gameObject()->SetActive(false);
    // Coming back on does not revive the routine: the ten frames cover a full second, well past
    // its 0.5.
    host->gameObject()->SetActive(true);
    Step(10);
    EXPECT_TRUE(seen.empty());
    {
        zavrik::log::Capture cap;
        host->gameObject()->SetActive(false);
        // An id of 0 means that no routine was started.
        EXPECT_EQ(host->StartCoroutine(After(seen, 0.1f, "y")), 0u);
        EXPECT_TRUE(cap.Contains("inactive"));
    }
    host->gameObject()->SetActive(true);
    host->StartCoroutine(After(seen, 0.5f, "z"));
    GameObject::Destroy(host->gameObject());
    Step(10);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheBehaviourAloneKeepsItsRoutines) {
    host->StartCoroutine(After(seen, 0.2f, "x"));
    host->SetEnabled(false);
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"x"}));
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    auto r = [](Host* h, std::vector<std::string>& s) -> Routine {
        co_await NextFrame();
        // A coroutine's frame must not be destroyed while it is executing, so the stop takes
        // effect at the next co_await.
        h->gameObject()->SetActive(false);
        s.push_back("still runs to the next wait");
        co_await NextFrame();
        s.push_back("never");
    };
    host->StartCoroutine(r(host, seen));
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"still runs to the next wait"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
    uint64_t a = host->StartCoroutine(After(seen, 0.2f, "a"));
    host->StartCoroutine(After(seen, 0.2f, "b"));
    // Both waits end in the same frame, so only the id tells the two routines apart.
    host->StopCoroutine(a);
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
}
