#pragma once
// A world stepped at a fixed frame time, a manual wall clock, and quick widget parts.

#include <gtest/gtest.h>

#include <string>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "framework/NimbLanguage.h"
#include "ui/Text.h"

namespace zavrik::test {

struct WidgetFixture : ::testing::Test {
    ManualClock clock;
    World world;
    float dt = 0.1f;

    WidgetFixture() {
        world.camera().screenSize = {1080, 1920};
        world.Provide<IWallClock>(&clock);
    }
    ~WidgetFixture() override { NimbLanguage::Reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // A label under `parent` (a root when null).
    Text* Label(const std::string& name, GameObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<Text>();
    }
    // An inactive object to author a component on before it wakes.
    GameObject* Inactive(const std::string& name, GameObject* parent = nullptr) {
        GameObject* g = world.CreateObject(name, parent);
        g->SetActive(false);
        return g;
    }
};

}  // namespace zavrik::test
