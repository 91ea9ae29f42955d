#include <gtest/gtest.h>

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
