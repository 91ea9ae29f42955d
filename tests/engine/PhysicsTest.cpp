#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace zavrik;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string>* hits;
    void OnTriggerEnter(Collider& other) override {
        hits->push_back(gameObject()->name + "<-" + other.gameObject()->tag);
    }
};

struct PhysicsTest : ::testing::Test {
    World world;
    std::vector<std::string> hits;
    GameObject* Make(const char* name, const char* tag, Vec3 pos, float radius) {
        GameObject* g = world.CreateObject(name);
        g->tag = tag;
        g->transform().SetPosition(pos);
        g->AddComponent<Collider>()->radius = radius;
        g->AddComponent<Recorder>()->hits = &hits;
        return g;
    }
};

}  // namespace

TEST_F(PhysicsTest, TouchingCollidersReportOnceToBothSidesInTheSameFrame) {
    GameObject* me = Make("me", "Player", {0, 0, 0}, 0.5f);
    GameObject* enemy = Make("enemy", "Enemy", {5, 0, 0}, 0.5f);
    world.Step(1.0f / 60);
    EXPECT_TRUE(hits.empty());
    enemy->transform().SetPosition({0.8f, 0, 0});
    world.Step(1.0f / 60);
    EXPECT_EQ(hits, (std::vector<std::string>{"me<-Enemy", "enemy<-Player"}));
    hits.clear();
    world.Step(1.0f / 60);
    EXPECT_TRUE(hits.empty()) << "staying in contact is not a new contact";
    // Leaving and coming back is.
    enemy->transform().SetPosition({3, 0, 0});
    world.Step(1.0f / 60);
    enemy->transform().SetPosition({0, 0, 0.9f});
    world.Step(1.0f / 60);
    EXPECT_EQ(hits.size(), 2u);
    (void)me;
}

TEST_F(PhysicsTest, InactiveAndDestroyedCollidersAreIgnored) {
    GameObject* me = Make("me", "Player", {0, 0, 0}, 0.5f);
    GameObject* coin = Make("coin", "Gold", {10, 0, 0}, 0.3f);
    coin->SetActive(false);
    coin->transform().SetPosition({0, 0, 0});
    world.Step(1.0f / 60);
    EXPECT_TRUE(hits.empty());
    coin->SetActive(true);  // a pooled coin coming back into play
    world.Step(1.0f / 60);
    EXPECT_EQ(hits.size(), 2u);
    GameObject::Destroy(coin);
    world.Step(1.0f / 60);
    EXPECT_EQ(world.contacts().ColliderCount(), 1u);
    // A scaled object grows its collider.
    hits.clear();
    GameObject* big = Make("boss", "Boss", {3, 0, 0}, 0.5f);
    world.Step(1.0f / 60);
    big->transform().SetLocalScale({5, 5, 5});
    world.Step(1.0f / 60);
    EXPECT_EQ(hits, (std::vector<std::string>{"me<-Boss", "boss<-Player"}));
    (void)me;
}

// Coins picked up in the same step switch themselves off from their trigger hook; every contact of
// the step is still told once, and coins brought back begin new contacts.
TEST_F(PhysicsTest, HooksMaySwitchCollidersOffWhileContactsAreTold) {
    struct Pickup : Behaviour {
        int taken = 0;
        void OnTriggerEnter(Collider&) override {
            ++taken;
            gameObject()->SetActive(false);
        }
    };
    Make("me", "Player", {0, 0, 0}, 0.5f);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 3; ++i) {
        coins.push_back(Make("coin", "Gold", {0.2f * float(i), 0, 0}, 0.1f));
        coins.back()->AddComponent<Pickup>();
    }
    for (int round = 1; round <= 3; ++round) {
        hits.clear();
        world.Step(1.0f / 60);
        for (GameObject* c : coins) {
            EXPECT_FALSE(c->activeSelf());
            EXPECT_EQ(c->GetComponent<Pickup>()->taken, round);
        }
        // The player hears of a coin only while it is still in play, never twice.
        EXPECT_LE(std::count(hits.begin(), hits.end(), "me<-Gold"), 3);
        EXPECT_EQ(world.contacts().ColliderCount(), 1u);
        for (GameObject* c : coins) c->SetActive(true);
    }
}

// Passive colliders (the things on a field that only wait to be touched) never meet each other,
// but meet every other collider, whichever of the two moves.
TEST_F(PhysicsTest, PassiveCollidersMeetOnlyTheOthers) {
    auto passive = [&](const char* name, Vec3 pos) {
        GameObject* g = world.CreateObject(name);
        g->SetActive(false);
        g->tag = "Coin";
        g->transform().SetPosition(pos);
        auto* c = g->AddComponent<Collider>();
        c->radius = 0.5f;
        c->passive = true;
        g->AddComponent<Recorder>()->hits = &hits;
        g->SetActive(true);
        return g;
    };
    GameObject* a = passive("a", {0, 0, 0});
    GameObject* b = passive("b", {5, 0, 0});
    world.Step(1.0f / 60);
    b->transform().SetPosition({0.5f, 0, 0});
    world.Step(1.0f / 60);
    EXPECT_TRUE(hits.empty()) << "two passive colliders overlap unseen";

    GameObject* me = Make("me", "Player", {0, 0, 5}, 0.5f);
    world.Step(1.0f / 60);
    me->transform().SetPosition({-0.3f, 0, 0.2f});  // the active one moves onto both
    world.Step(1.0f / 60);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"a<-Player", "b<-Player", "me<-Coin", "me<-Coin"}));
    hits.clear();
    me->transform().SetPosition({-5, 0, 0});
    world.Step(1.0f / 60);
    a->transform().SetPosition({-5.2f, 0, 0});  // and a passive one moves onto it
    world.Step(1.0f / 60);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"a<-Player", "me<-Coin"}));
}
