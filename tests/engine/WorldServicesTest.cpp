#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"

using namespace zavrik;

namespace {

// A service that records when it goes and may use another one while it does.
struct Journal {
    std::vector<std::string> lines;
};
struct Service {
    Service(Journal& j, std::string n, World* w = nullptr) : journal(j), name(std::move(n)), world(w) {}
    ~Service() {
        journal.lines.push_back(name + (world && world->Find<Journal>() ? " (journal there)" : ""));
    }
    Journal& journal;
    std::string name;
    World* world;
};
struct First : Service {
    using Service::Service;
};
struct Second : Service {
    using Service::Service;
};
struct WithDefault {
    int made = 7;
    static std::unique_ptr<WithDefault> CreateDefault(World&) { return std::make_unique<WithDefault>(); }
};
// A behaviour that registers itself while it lives, as the single-instance controllers do.
struct Registered : Behaviour {
    void Awake() override { world().Provide(this); }
    void OnDestroy() override { world().Withdraw(this); }
};

}  // namespace

TEST(WorldServices, OwnedServicesGoAfterTheSceneLastAddedFirst) {
    Journal journal;
    {
        World w;
        w.Provide(&journal);
        w.Emplace<First>(journal, "first", &w);
        w.Emplace<Second>(journal, "second", &w);
        EXPECT_EQ(w.Get<First>().name, "first");
        EXPECT_EQ(w.Find<WithDefault>(), nullptr);
        EXPECT_EQ(w.Get<WithDefault>().made, 7) << "a service with a default is made on first use";
        EXPECT_EQ(&w.Get<WithDefault>(), w.Find<WithDefault>()) << "and made once";
        auto* r = w.CreateObject("registered")->AddComponent<Registered>();
        EXPECT_EQ(w.Find<Registered>(), r);
        GameObject::Destroy(r->gameObject());
        w.Step(0.01f);
        EXPECT_EQ(w.Find<Registered>(), nullptr) << "a behaviour leaves the registry when it dies";
    }
    // Last added first, and each can still reach what was registered before it.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"second (journal there)", "first (journal there)"}));
}

TEST(WorldServices, EachWorldHasItsOwnServicesAndWorldsMayDieInAnyOrder) {
    Journal journal;
    auto a = std::make_unique<World>(1);
    auto b = std::make_unique<World>(2);
    auto c = std::make_unique<World>(3);
    EXPECT_EQ(&World::Current(), c.get()) << "the live world made last is current";
    a->Emplace<First>(journal, "a");
    EXPECT_EQ(b->Find<First>(), nullptr);
    c.reset();
    EXPECT_EQ(&World::Current(), b.get());
    a.reset();  // out of creation order
    EXPECT_EQ(&World::Current(), b.get());
    b.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    World d;
    EXPECT_EQ(&World::Current(), &d);
    EXPECT_EQ(d.Find<First>(), nullptr);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"a"});
}

// While a world steps, tears down or hears an application event, it is the current one, even when
// another world was made after it: the static facades of its behaviours reach their own world.
TEST(WorldServices, TheWorldThatRunsIsCurrent) {
    struct Probe : Behaviour {
        std::vector<World*>* seen = nullptr;
        void Update() override { seen->push_back(&World::Current()); }
        void OnApplicationPause(bool) override { seen->push_back(&World::Current()); }
        void OnDestroy() override { seen->push_back(World::CurrentOrNull()); }
    };
    std::vector<World*> seen;
    auto first = std::make_unique<World>(1);
    World second(2);
    first->CreateObject("probe")->AddComponent<Probe>()->seen = &seen;
    first->Step(0.01f);
    first->Step(0.01f);
    first->SendApplicationPause(true);
    EXPECT_EQ(&World::Current(), &second) << "outside its frame the world made last is current";
    World* firstRaw = first.get();
    first.reset();
    EXPECT_EQ(seen, (std::vector<World*>{firstRaw, firstRaw, firstRaw, firstRaw}));
}

TEST(WorldServicesDeathTest, AServiceWithoutADefaultMustBeAdded) {
    EXPECT_DEATH(
        {
            World w;
            w.Get<First>();
        },
        "no .*First service; add it");
}
