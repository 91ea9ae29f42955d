// The order of the phases of one frame, as the comment block of engine/World.h lists it: every phase
// writes its name when it runs, and one frame's list is compared with the documented one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace zavrik;

namespace {

std::vector<std::string>* g_phases = nullptr;

void Note(const std::string& phase) {
    if (g_phases && (g_phases->empty() || g_phases->back() != phase)) g_phases->push_back(phase);
}

class Victim : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Victim)

  protected:
    void OnDestroy() override { Note("destroy"); }
};

class Toucher : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Toucher)
    void OnTriggerEnter(Collider&) override { Note("trigger"); }
};

class PhaseProbe : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(PhaseProbe)
    GameObject* victim = nullptr;

    Routine NextFrameRoutine() {
        co_await NextFrame();
        Note("routine");
    }
    Routine EndOfFrameRoutine() {
        co_await WaitEndOfFrame();
        Note("end-of-frame");
    }

  protected:
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (victim) GameObject::Destroy(std::exchange(victim, nullptr));
    }
    void LateUpdate() override { Note("late-update"); }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    World world;
    world.Step(1.0f / 60);  // frame 1: nothing is recorded
    std::vector<std::string> phases;

    // Everything below is set up between frames and fires in frame 2.
    bool clockAndInputFirst = false;
    world.AddHook(World::Phase::PreUpdate, [&] {
        clockAndInputFirst = world.time().frameCount == 2 && world.input().PointerWentDown();
        Note("pre-update");
    });
    world.AddHook(World::Phase::PostUpdate, [] { Note("post-update"); });
    // Two overlapping colliders begin touching at the contact world's step.
    for (const char* name : {"a", "b"}) {
        GameObject* g = world.CreateObject(name);
        g->AddComponent<Collider>();
        g->AddComponent<Toucher>();
    }
    GameObject* probeObject = world.CreateObject("probe");
    PhaseProbe* probe = probeObject->AddComponent<PhaseProbe>();
    probe->victim = world.CreateObject("victim");
    probe->victim->AddComponent<Victim>();
    probe->StartCoroutine(probe->NextFrameRoutine());
    probe->StartCoroutine(probe->EndOfFrameRoutine());
    bool tweened = false;
    world.tweens().Value(probeObject, 0, 1, 1).SetOnUpdate([&](float) {
        if (!std::exchange(tweened, true)) Note("tween");
    });
    world.input().Push({PointerEvent::Type::Down, 0, {10, 10}});

    g_phases = &phases;
    world.Step(1.0f / 60);
    g_phases = nullptr;

    EXPECT_TRUE(clockAndInputFirst) << "the clocks and the input are not up to date when the hooks run";
    // engine/World.h: 1 clocks and input, 2 pre-update hooks (contacts), 3 Start, 4 Update, 5 routines,
    // 6 tweens, 7 LateUpdate, 8 post-update hooks, 9 end-of-frame routines, 10 destructions.
    EXPECT_EQ(phases,
              (std::vector<std::string>{"pre-update", "trigger", "start", "update", "routine", "tween",
                                        "late-update", "post-update", "end-of-frame", "destroy"}));
}
