#pragma once
// Drives UI the way a player does: pointer events pushed into the world's input, then a frame step.
//
//   EXPECT_TRUE(ClickButton(layer, "btStart"));   // presses the button's centre, steps one frame
//   StepFor(world, 0.5f);                          // lets animations and timers run

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/World.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"

namespace zavrik::test {

constexpr float kFrame = 1.0f / 60.0f;

// Steps the world for `seconds` at a fixed `dt`.
inline void StepFor(World& w, float seconds, float dt = kFrame) {
    int frames = int(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) w.Step(dt);
}

// A press and release at `p` (screen pixels, top-left origin) in one frame.
inline void Tap(World& w, Vec2 p, float dt = kFrame) {
    w.input().Push({PointerEvent::Type::Down, 0, p});
    w.input().Push({PointerEvent::Type::Up, 0, p});
    w.Step(dt);
}

// Presses at `from`, moves to `to` in `steps` frames, releases there.
inline void Drag(World& w, Vec2 from, Vec2 to, int steps = 6, float dt = kFrame) {
    w.input().Push({PointerEvent::Type::Down, 0, from});
    w.Step(dt);
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        w.input().Push({PointerEvent::Type::Move, 0, from + (to - from) * t});
        w.Step(dt);
    }
    w.input().Push({PointerEvent::Type::Up, 0, to});
    w.Step(dt);
}

// Clicks the object named `name` below `root` through the real pointer path. Fails (with the reason)
// when there is no such active object or the click went elsewhere (covered, disabled, not a button).
inline ::testing::AssertionResult ClickButton(GameObject* root, std::string_view name, float dt = kFrame) {
    if (!root) return ::testing::AssertionFailure() << "no layer to click '" << name << "' in";
    GameObject* target = root->FindDeep(name);
    if (!target) return ::testing::AssertionFailure() << "'" << name << "' not found in " << root->name;
    if (!target->activeInHierarchy())
        return ::testing::AssertionFailure() << "'" << name << "' in " << root->name << " is not active";
    auto* rt = target->GetComponent<RectTransform>();
    if (!rt) return ::testing::AssertionFailure() << "'" << name << "' has no RectTransform";
    World& w = target->world();
    Vec2 p = rt->ScreenCenter();
    EventSystem* es = EventSystem::Get(w);
    es->ClearDiagnostics();
    // Judged before the tap: the click may hide the button (a popup that closes at once).
    auto* sel = target->GetComponent<Selectable>();
    const bool interactable = !sel || sel->IsInteractable();
    Tap(w, p, dt);
    es = EventSystem::Find(w);
    GameObject* clicked = es ? es->lastClicked() : nullptr;
    if (clicked && clicked == target) {
        if (!interactable) return ::testing::AssertionFailure() << "'" << name << "' is not interactable";
        return ::testing::AssertionSuccess();
    }
    GameObject* hit = es ? es->lastPressHit() : nullptr;
    return ::testing::AssertionFailure()
           << "click on '" << name << "' at (" << p.x << ", " << p.y << ") landed on "
           << (hit ? "'" + hit->name + "'" : std::string("nothing"))
           << (clicked ? " and clicked '" + clicked->name + "'" : " without a click");
}

template <typename Layer>
::testing::AssertionResult ClickButton(Layer* layer, std::string_view name, float dt = kFrame) {
    return ClickButton(layer ? layer->gameObject() : nullptr, name, dt);
}

}  // namespace zavrik::test
