#pragma once
// A small scene that does every frame what a battle does every frame: pooled objects borrowed and
// given back, objects switched on and off (with OnEnable/OnDisable hooks, one of which switches
// another object from inside its hook), sensor contacts beginning (bodies moved in and out of each
// other), a draw list built and sorted, routines and tweens running, objects and components made in
// advance destroyed. Each part can be built alone,
// so a figure can be told apart per path. Shared by the allocation test and the engine benchmark.

#include <cmath>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik::testing {

struct BusyCounts {
    int enables = 0, disables = 0, triggers = 0, borrows = 0, routineSteps = 0, tweenSteps = 0, destroys = 0;
};

// Counts its hooks into the scene's tally.
class Tracker : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Tracker)
    BusyCounts* counts = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (counts) ++counts->triggers;
    }

  protected:
    void OnEnable() override {
        if (counts) ++counts->enables;
    }
    void OnDisable() override {
        if (counts) ++counts->disables;
    }
    void OnDestroy() override {
        if (counts) ++counts->destroys;
    }
};

// Switches `other` on and off together with itself, from inside its own hooks.
class Linker : public Behaviour {
  public:
    GameObject* other = nullptr;

  protected:
    void OnEnable() override { other->SetActive(true); }
    void OnDisable() override { other->SetActive(false); }
};

// Quads on three layers with tied depths and a text longer than any small-string buffer.
class Painter : public Behaviour, public IDrawable {
  public:
    int quads = 12;
    TextRun label;
    void Draw(DrawList& list, const Camera&) override {
        for (int i = 0; i < quads; ++i)
            list.AddQuad(i % 3, float(i % 2), nullptr, float(i), 0, 4, 4, Color::White());
        list.AddText(1, 0, label);
    }

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
};

// Waits one frame, a short time and a condition over and over.
class Walker : public Behaviour {
  public:
    BusyCounts* counts = nullptr;
    bool flag = false;

  protected:
    void Start() override { StartCoroutine(Walk()); }
    void Update() override { flag = !flag; }

  private:
    Routine Walk() {
        for (;;) {
            co_await NextFrame();
            ++counts->routineSteps;
            co_await WaitSeconds(0.02f);
            co_await WaitUntil([this] { return flag; });
        }
    }
};

class BusyScene {
  public:
    enum Part : unsigned {
        kPool = 1,
        kToggles = 2,
        kContacts = 4,
        kDraw = 8,
        kMotion = 16,
        kDestroy = 32,
        kAll = 63,
    };
    // Frames for which there is something to destroy.
    static constexpr int kDestroyFrames = 200;

    // `n` of each: pooled copies lent per frame, switched objects, moving colliders, painters, walkers.
    explicit BusyScene(unsigned parts = kAll, int n = 25) : n_(n) {
        if (parts & kDestroy) BuildDebris();
        if (parts & kPool) BuildPool();
        if (parts & kToggles) BuildToggles();
        if (parts & kContacts) BuildContacts();
        if (parts & kDraw) BuildDraw();
        if (parts & kMotion) BuildMotion();
        hook_ = world.AddHook(World::Phase::PreUpdate, [this] { Drive(); });
    }

    void Step() { world.Step(1.0f / 60); }

    World world;
    BusyCounts counts;
    DrawList list;

  private:
    void Drive() {
        ++frame_;
        if (pool_) {
            for (GameObject* g : lent_) pool_->GiveBackObject(g);
            lent_.clear();
            // Around the player, each just touching it and none another.
            for (int i = 0; i < n_; ++i) {
                if (auto* item = pool_->BorrowObject<NimbObjectPoolItem>(field_)) {
                    float a = 2 * kPi * float(i) / float(n_);
                    item->gameObject()->transform().SetPosition({0.7f * std::cos(a), 0, 0.7f * std::sin(a)});
                    lent_.push_back(item->gameObject());
                }
                ++counts.borrows;
            }
        }
        for (GameObject* g : switched_) g->SetActive(!g->activeSelf());
        // An object (with a child) and a component of another go at the end of the frame.
        if (debris_.size() >= 2) {
            GameObject::Destroy(debris_.back());
            debris_.pop_back();
            GameObject::Destroy(debris_.back()->GetComponent<Tracker>());
            debris_.pop_back();
        }
        // Each mover jumps between its two posts: it leaves one and starts touching the other.
        for (size_t i = 0; i < movers_.size(); ++i)
            movers_[i]->transform().SetPosition({float(i) * 10, 0, frame_ % 2 ? 3.0f : -3.0f});
    }

    Tracker* Track(GameObject* g) {
        auto* t = g->AddComponent<Tracker>();
        t->counts = &counts;
        return t;
    }

    // The body is built when the collider wakes: set its size while the object is off.
    void AddCollider(GameObject* g, float radius) {
        const bool active = g->activeSelf();
        g->SetActive(false);
        g->AddComponent<Collider>()->radius = radius;
        g->SetActive(active);
    }

    void BuildPool() {
        GameObject* enemy = world.CreateObject("Enemy");
        enemy->AddComponent<NimbObjectPoolItem>();
        AddCollider(enemy, 0.05f);
        Track(enemy);
        Track(world.CreateObject("Shadow", enemy));
        enemy->SetActive(false);
        pool_ = world.CreateObject("Pool")->AddComponent<NimbObjectPoolManager>();
        pool_->templateObject = enemy;
        pool_->amountFirst = n_;
        pool_->Init();
        field_ = world.CreateObject("Field");
        GameObject* player = world.CreateObject("Player");
        AddCollider(player, 0.7f);
        Track(player);
    }

    void BuildToggles() {
        for (int i = 0; i < n_; ++i) {
            GameObject* g = world.CreateObject("Lamp");
            Track(g);
            Track(world.CreateObject("Glow", g));
            switched_.push_back(g);
        }
        // One switched object switches another from inside its hooks.
        GameObject* follower = world.CreateObject("Follower");
        Track(follower);
        GameObject* leader = world.CreateObject("Leader");
        leader->SetActive(false);
        leader->AddComponent<Linker>()->other = follower;
        Track(leader);
        leader->SetActive(true);
        switched_.push_back(leader);
    }

    void BuildContacts() {
        for (int i = 0; i < n_; ++i) {
            for (float z : {3.0f, -3.0f}) {
                GameObject* post = world.CreateObject("Post");
                post->transform().SetPosition({float(i) * 10, 0, z});
                AddCollider(post, 1);
                Track(post);
            }
            GameObject* mover = world.CreateObject("Mover");
            AddCollider(mover, 0.5f);
            Track(mover);
            movers_.push_back(mover);
        }
    }

    void BuildDraw() {
        for (int i = 0; i < n_ / 5 + 1; ++i) {
            auto* p = world.CreateObject("Painter")->AddComponent<Painter>();
            p->label.text = "Score " + std::to_string(i) + " - a caption longer than a short string";
        }
        world.AddHook(World::Phase::PostUpdate, [this] {
            list.Clear();
            world.BuildDrawList(list);
            list.Sort();
        });
    }

    void BuildDebris() {
        for (int i = 0; i < 2 * kDestroyFrames; ++i) {
            GameObject* g = world.CreateObject("Debris");
            Track(g);
            Track(world.CreateObject("Smoke", g));
            debris_.push_back(g);
        }
    }

    void BuildMotion() {
        for (int i = 0; i < n_; ++i) {
            GameObject* g = world.CreateObject("Walker");
            g->AddComponent<Walker>()->counts = &counts;
            world.tweens()
                .MoveLocal(g, {1, 0, float(i)}, 0.25f)
                .SetEase(Ease::InOutSine)
                .SetLoopPingPong(-1)
                .SetOnUpdate([this](float) { ++counts.tweenSteps; });
        }
    }

    int n_;
    int frame_ = 0;
    int hook_ = 0;
    NimbObjectPoolManager* pool_ = nullptr;
    GameObject* field_ = nullptr;
    std::vector<GameObject*> lent_;
    std::vector<GameObject*> switched_;
    std::vector<GameObject*> movers_;
    std::vector<GameObject*> debris_;
};

}  // namespace zavrik::testing
