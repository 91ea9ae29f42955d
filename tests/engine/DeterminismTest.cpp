// A whole world is repeatable: the same seed and the same pointer input give the same run, frame for
// frame, through random numbers, routines, tweens, contacts and input; another seed gives another run.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace zavrik;

namespace {

std::string Hex(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", double(v));
    return buf;
}

std::string Where(const GameObject* g) {
    Vec3 p = g->transform().position();
    return Hex(p.x) + "," + Hex(p.z);
}

// A ball flies to a random place on a random ease; touching something may end it early.
class Ball : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Ball)
    std::string* events = nullptr;
    void OnTriggerEnter(Collider& other) override {
        *events += " hit:" + gameObject()->name + "/" + other.gameObject()->name;
        if (world().random().Value() < 0.3f) GameObject::Destroy(gameObject());
    }
};

// Follows the pointer over the ground.
class Paddle : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Paddle)

  protected:
    void Update() override {
        Vec2 p = world().input().PointerPosition();
        float lift = world().input().IsPointerDown() ? 0 : 50;
        gameObject()->transform().SetPosition({p.x / 100 - 5, 0, p.y / 100 - 5 + lift});
    }
};

// Throws balls at random moments from a routine.
class Thrower : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Thrower)
    std::string* events = nullptr;

  protected:
    void Start() override { StartCoroutine(Throw()); }

  private:
    Routine Throw() {
        for (int n = 1;; ++n) {
            Random& r = world().random();
            co_await WaitSeconds(r.Range(0.05f, 0.3f));
            GameObject* ball = world().CreateObject("ball" + std::to_string(n));
            ball->transform().SetPosition({r.Range(-5.0f, 5.0f), 0, r.Range(-5.0f, 5.0f)});
            ball->AddComponent<Collider>()->radius = r.Range(0.3f, 1.0f);
            ball->AddComponent<Ball>()->events = events;
            Ease ease = Ease(r.Range(0, int32_t(Ease::Punch) + 1));
            Vec3 to{r.Range(-5.0f, 5.0f), 0, r.Range(-5.0f, 5.0f)};
            world().tweens().Move(ball, to, r.Range(0.2f, 1.5f)).SetEase(ease).SetOnComplete([ball] {
                GameObject::Destroy(ball);
            });
            *events += " throw:" + ball->name;
        }
    }
};

// One run of `frames` frames: one line per frame with the clock, every object's place and what happened.
std::vector<std::string> RunWorld(uint64_t seed, int frames) {
    World world(seed);
    std::string events;
    GameObject* thrower = world.CreateObject("thrower");
    thrower->AddComponent<Thrower>()->events = &events;
    GameObject* paddle = world.CreateObject("paddle");
    paddle->AddComponent<Paddle>();
    paddle->AddComponent<Collider>()->radius = 1.2f;
    GameObject* wall = world.CreateObject("wall");
    auto* box = wall->AddComponent<Collider>();
    box->shape = Collider::Shape::Box;
    box->size = {10, 1};

    std::vector<std::string> trace;
    for (int f = 0; f < frames; ++f) {
        // The same pointer script in every run: strokes across the field, pressed and released.
        Vec2 at{float(100 + (f * 7) % 900), float(100 + (f * 3) % 900)};
        if (f % 90 == 10) world.input().Push({PointerEvent::Type::Down, 0, at});
        if (f % 90 > 10 && f % 90 < 70) world.input().Push({PointerEvent::Type::Move, 0, at});
        if (f % 90 == 70) world.input().Push({PointerEvent::Type::Up, 0, at});
        events.clear();
        world.Step(1.0f / 60);
        std::string line =
            std::to_string(world.time().frameCount) + " t=" + Hex(float(world.time().time)) + " |";
        for (auto& root : world.roots()) line += " " + root->name + "@" + Where(root.get());
        line += " |" + events + " | tweens=" + std::to_string(world.tweens().ActiveCount()) +
                " routines=" + std::to_string(world.routines().Count());
        trace.push_back(std::move(line));
    }
    return trace;
}

// The first frame where the two runs differ, or -1.
int FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return int(i);
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

}  // namespace

TEST(Determinism, TheSameSeedAndInputGiveTheSameRunFrameForFrame) {
    constexpr int kFrames = 600;
    const auto first = RunWorld(1234, kFrames);
    const auto second = RunWorld(1234, kFrames);
    const int diff = FirstDifference(first, second);
    EXPECT_EQ(diff, -1) << "frame " << diff << ":\n  " << first[size_t(diff)] << "\n  "
                        << second[size_t(diff)];

    // The run really exercised what it is meant to: balls were thrown, moved and touched things.
    std::string all;
    for (auto& l : first) all += l + "\n";
    EXPECT_NE(all.find(" throw:"), std::string::npos);
    EXPECT_NE(all.find(" hit:"), std::string::npos);
    EXPECT_NE(all.find("/paddle"), std::string::npos) << "the pointer-driven paddle touched a ball";

    const auto other = RunWorld(4321, kFrames);
    EXPECT_NE(FirstDifference(first, other), -1) << "another seed gives the same run";
}
