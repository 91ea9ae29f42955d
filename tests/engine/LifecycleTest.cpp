/*
 * Steps a World frame by frame and compares the hook calls its behaviours receive with expected
 * lists. A Probe appends its own name and the hook's to the vector behind g_log, which the fixture
 * sets for the length of one test. Take hands over the log and empties it, so a check covers just
 * the calls since the previous Take, and calls made during set-up must be taken away first. Update
 * and LateUpdate are counted instead of logged, so stepping does not fill the lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"

using namespace zavrik;

namespace {

std::vector<std::string>* g_log = nullptr;

class Probe : public Behaviour {
  public:
    explicit Probe(std::string n) : n_(std::move(n)) {}
    ZAVRIK_CLONEABLE(Probe)
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool p) override { Say(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Say("Quit"); }
    int updates = 0, lateUpdates = 0;

  private:
    void Say(const char* what) {
        if (g_log) g_log->push_back(n_ + "." + what);
    }
    std::string n_;
};

struct LifecycleTest : ::testing::Test {
    World world;
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    // Members are destroyed in reverse order, so log goes before world. Clearing the pointer here
    // keeps any hook that runs while the world is torn down from writing into a dead vector.
    void TearDown() override { g_log = nullptr; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

}  // namespace

// Awake and OnEnable run inside AddComponent when the object is active, while Start waits for the
// next step.
TEST_F(LifecycleTest, HooksRunInTheDocumentedOrder) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent);
    Probe* p = parent->AddComponent<Probe>("p");
    Probe* c = child->AddComponent<Probe>("c");
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (V{"p.Start", "c.Start"}));
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(c->lateUpdates, 1);

    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable"}));
    // The child's own switch stays on, which is why switching the parent back on is enough to
    // enable it again.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Step();
    EXPECT_EQ(p->updates, 1) << "inactive behaviours are not updated";
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"p.OnEnable", "c.OnEnable"}));

    world.SendApplicationPause(true);
    world.SendApplicationQuit();
    EXPECT_EQ(Take(), (V{"p.Pause", "c.Pause", "p.Quit", "c.Quit"}));

    GameObject::Destroy(parent);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    // Taken while the child still exists; the child dies with its parent at the end of the step,
    // and the reference then tests false.
    Ref<GameObject> ref(child);
    Step();
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
}

// An inactive object holds back even Awake, and stepping does not change that. The first
// activation runs Awake and OnEnable at once, and Start follows in the next step.
TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivation) {
    GameObject* g = world.CreateObject("g");
    g->SetActive(false);
    g->AddComponent<Probe>("a");
    EXPECT_TRUE(Take().empty());
    Step();
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (V{"a.Start"}));
}

// Switched off after waking but before its first frame, the behaviour is still owed its Start, and
// gets it in the first step after it is enabled again.
TEST_F(LifecycleTest, DisabledBehaviourWakesButDoesNotStartUntilEnabled) {
    GameObject* g = world.CreateObject("g");
    Probe* a = g->AddComponent<Probe>("a");
    Take();
    a->SetEnabled(false);
    EXPECT_EQ(Take(), (V{"a.OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a->updates, 0);
    a->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start"}));
    EXPECT_EQ(a->updates, 1);
}

// Update comes after the Start phase of a frame, so a behaviour added from Update wakes at once
// but gets Start and its first Update one frame later.
TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartInTheNextOne) {
    struct Spawner : Behaviour {
        Probe* made = nullptr;
        void Update() override {
            if (!made) made = GameObject::Create("spawned")->AddComponent<Probe>("s");
        }
    };
    auto* sp = world.CreateObject("spawner")->AddComponent<Spawner>();
    Step();
    ASSERT_NE(sp->made, nullptr);
    EXPECT_EQ(sp->made->updates, 0);
    EXPECT_EQ(Take(), (V{"s.Awake", "s.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (V{"s.Start"}));
    EXPECT_EQ(sp->made->updates, 1);
}

// SetParent rewrites the local values to keep the world ones. Under a parent at x 10 with scale 2,
// world x 4 becomes (4 - 10) / 2 = -3 and scale 1 becomes 1 / 2 = 0.5.
TEST_F(LifecycleTest, ReparentingKeepsTheWorldPositionAndFollowsActivity) {
    GameObject* a = world.CreateObject("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    GameObject* b = world.CreateObject("b");
    b->transform().SetLocalPosition({4, 0, 6});
    b->AddComponent<Probe>("b");
    b->SetParent(a);
    EXPECT_NEAR(b->transform().position().x, 4, 1e-5);
    EXPECT_NEAR(b->transform().position().z, 6, 1e-5);
    EXPECT_NEAR(b->transform().localPosition().x, -3, 1e-5);
    EXPECT_NEAR(b->transform().localScale().x, 0.5f, 1e-5);
    Take();
    a->SetActive(false);
    EXPECT_EQ(Take(), (V{"b.OnDisable"}));
    // b was never switched off itself, so leaving the inactive parent makes it active again
    // without a SetActive call.
    b->SetParent(nullptr);
    EXPECT_EQ(Take(), (V{"b.OnEnable"}));
    // From here a hangs under b, so putting b under a would close a loop; the refused call leaves
    // the tree as it was.
    a->SetParent(b);
    a->SetActive(true);
    {
        zavrik::log::Capture cap;
        b->SetParent(a);  // a cycle is refused
        EXPECT_TRUE(cap.Contains("descendant"));
    }
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(world.Find("a"), a);
    EXPECT_EQ(b->Find("a"), a);
}

// No hook runs until the copy is activated. Its Probe is a separate object that carries the same
// name, so the log still says t.
TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndWakesTheCopy) {
    GameObject* tmpl = world.CreateObject("enemy");
    tmpl->SetActive(false);
    tmpl->AddComponent<Probe>("t");
    GameObject* part = world.CreateObject("head", tmpl);
    part->transform().SetLocalPosition({0, 1, 0});
    GameObject* copy = GameObject::Instantiate(*tmpl, nullptr);
    EXPECT_TRUE(Take().empty()) << "the template was inactive, so is the copy";
    ASSERT_NE(copy->Find("head"), nullptr);
    EXPECT_EQ(copy->Find("head")->transform().localPosition().y, 1);
    copy->SetActive(true);
    EXPECT_EQ(Take(), (V{"t.Awake", "t.OnEnable"}));
    EXPECT_NE(copy->GetComponent<Probe>(), tmpl->GetComponent<Probe>());
}

// In its second frame the bomb queues its own object for destruction and adds a new root while
// updates are under way. The one behaviour left at the end is the Probe on other, as the
// replacement carries none.
TEST_F(LifecycleTest, DestroyingFromInsideHooksIsSafe) {
    struct SelfDestruct : Behaviour {
        int frames = 0;
        void Update() override {
            if (++frames == 2) {
                GameObject::Destroy(gameObject());
                GameObject::Create("replacement");
            }
        }
    };
    world.CreateObject("bomb")->AddComponent<SelfDestruct>();
    world.CreateObject("other")->AddComponent<Probe>("o");
    Step(3);
    EXPECT_EQ(world.Find("bomb"), nullptr);
    EXPECT_NE(world.Find("replacement"), nullptr);
    EXPECT_EQ(world.BehaviourCount(), 1u);
}

// UnloadScene destroys at once, since both hooks of x are logged without a step. The marked root
// survives, and so does its registration, which Find without a name returns.
TEST_F(LifecycleTest, ServicesAndUnloadKeepPersistentRoots) {
    GameObject* keep = world.CreateObject("services");
    world.DontDestroyOnLoad(keep);
    world.CreateObject("scene-thing")->AddComponent<Probe>("x");
    Take();
    world.Provide<GameObject>(keep);
    world.UnloadScene();
    EXPECT_EQ(Take(), (V{"x.OnDisable", "x.OnDestroy"}));
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.Find<GameObject>(), keep);
}

TEST_F(LifecycleTest, FrameHooksMayRemoveThemselvesAndAddOthers) {
    std::vector<std::string> seen;
    auto shared = std::make_shared<int>(0);  // a hook that owns what it captures
    int once = 0, other = 0;
    // The id is captured by reference because it is known only once AddHook has returned. The hook
    // goes on using its captures after removing itself, so its closure has to outlive that
    // RemoveHook call.
    once = world.AddHook(World::Phase::PreUpdate, [&, shared] {
        seen.push_back("once");
        world.RemoveHook(once);
        other = world.AddHook(World::Phase::PostUpdate, [&] { seen.push_back("added"); });
    });
    int every = world.AddHook(World::Phase::PreUpdate, [&, shared] { seen.push_back("every"); });
    Step();
    EXPECT_EQ(seen, (V{"once", "every", "added"})) << "a hook added during the frame runs in its later phase";
    seen.clear();
    Step(2);
    EXPECT_EQ(seen, (V{"every", "added", "every", "added"}));
    // The count was 3, the local and one copy in each of two hooks. Without the removed hook's
    // copy it is 2, and removing the other hook brings it to 1.
    EXPECT_EQ(shared.use_count(), 2) << "the removed hook let go of its capture";
    world.RemoveHook(every);
    world.RemoveHook(other);
    seen.clear();
    Step();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(shared.use_count(), 1);
}

// Hooks that switch objects on and off (themselves, a sibling not walked yet, another tree) or add
// objects while an activation walk is under way: each object's hooks still run once, in order.
TEST_F(LifecycleTest, ActivationHooksMaySwitchOtherObjects) {
    // While this object is on, other is on and sibling is off; switching it off reverses both. The
    // two pointers must be set before the first activation, since OnEnable dereferences them.
    struct Switch : Behaviour {
        GameObject* other = nullptr;
        GameObject* sibling = nullptr;
        void OnEnable() override {
            if (g_log) g_log->push_back("s.OnEnable");
            other->SetActive(true);
            sibling->SetActive(false);
            if (!gameObject()->Find("late"))
                world().CreateObject("late", gameObject())->AddComponent<Probe>("l");
        }
        void OnDisable() override {
            if (g_log) g_log->push_back("s.OnDisable");
            other->SetActive(false);
            sibling->SetActive(true);
        }
    };
    struct Quitter : Behaviour {
        void OnEnable() override {
            if (g_log) g_log->push_back("q.OnEnable");
            gameObject()->SetActive(false);
        }
    };
    GameObject* other = world.CreateObject("other");
    other->SetActive(false);
    other->AddComponent<Probe>("o");
    world.CreateObject("o1", other)->AddComponent<Probe>("o1");
    GameObject* root = world.CreateObject("root");
    // Components go onto an inactive root, so their hooks wait until the tree is complete and the
    // Switch has its pointers.
    root->SetActive(false);
    root->AddComponent<Probe>("r1");
    auto* sw = root->AddComponent<Switch>();
    root->AddComponent<Probe>("r2");
    world.CreateObject("a", root)->AddComponent<Probe>("a");
    GameObject* b = world.CreateObject("b", root);
    b->AddComponent<Probe>("b");
    world.CreateObject("b1", b)->AddComponent<Probe>("b1");
    GameObject* c = world.CreateObject("c", root);
    c->AddComponent<Quitter>();
    c->AddComponent<Probe>("c");
    world.CreateObject("c1", c)->AddComponent<Probe>("c1");
    sw->other = other;
    sw->sibling = b;

    root->SetActive(true);
    // s.OnEnable wakes the tree of other on the spot and adds late, so the o and l calls stand
    // between s and r2. b is off before the walk reaches it, and c quits at q, so b, b1, the Probe
    // on c and c1 do not wake.
    EXPECT_EQ(Take(),
              (V{"r1.Awake", "r1.OnEnable", "s.OnEnable", "o.Awake", "o.OnEnable", "o1.Awake", "o1.OnEnable",
                 "l.Awake", "l.OnEnable", "r2.Awake", "r2.OnEnable", "a.Awake", "a.OnEnable", "q.OnEnable"}));
    EXPECT_TRUE(other->activeInHierarchy());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    root->SetActive(false);
    // The Switch turns b on while root is going down, which changes only b's own switch, so
    // nothing is logged for it.
    EXPECT_EQ(Take(), (V{"r1.OnDisable", "s.OnDisable", "o.OnDisable", "o1.OnDisable", "r2.OnDisable",
                         "a.OnDisable", "l.OnDisable"}));
    EXPECT_FALSE(other->activeInHierarchy());
    root->SetActive(true);
    // s.OnEnable switches b off again before the walk gets there, and l now comes last because
    // late already exists as the last child.
    EXPECT_EQ(Take(), (V{"r1.OnEnable", "s.OnEnable", "o.OnEnable", "o1.OnEnable", "r2.OnEnable",
                         "a.OnEnable", "l.OnEnable"}));
    EXPECT_FALSE(b->activeInHierarchy());
}

// OnDisable first runs through the whole tree from the root down, then OnDestroy runs with each
// object after its children: a1 and a2 before a, and r last. Components of one object keep the
// order they were added in.
TEST_F(LifecycleTest, DestructionRunsOnDestroyDeepestFirstAndSiblingsInOrder) {
    GameObject* root = world.CreateObject("root");
    root->AddComponent<Probe>("r");
    GameObject* a = world.CreateObject("a", root);
    a->AddComponent<Probe>("a");
    world.CreateObject("a1", a)->AddComponent<Probe>("a1");
    world.CreateObject("a2", a)->AddComponent<Probe>("a2");
    GameObject* b = world.CreateObject("b", root);
    b->AddComponent<Probe>("b1");
    b->AddComponent<Probe>("b2");
    Step();
    Take();
    GameObject::Destroy(root);
    Step();
    EXPECT_EQ(Take(), (V{"r.OnDisable", "a.OnDisable", "a1.OnDisable", "a2.OnDisable", "b1.OnDisable",
                         "b2.OnDisable", "a1.OnDestroy", "a2.OnDestroy", "a.OnDestroy", "b1.OnDestroy",
                         "b2.OnDestroy", "r.OnDestroy"}));
}
