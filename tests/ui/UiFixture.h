#pragma once
// A world with a portrait screen and a helper that builds widget trees from inline JSON.

#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "test_support/UiDriver.h"
#include "ui/UiTemplate.h"

namespace zavrik::test {

struct UiFixture : ::testing::Test {
    World world;
    UiFixture() { world.camera().screenSize = {1080, 1920}; }

    // Builds and activates the tree; fails the test on a template error.
    GameObject* Build(const std::string& json, GameObject* parent = nullptr) {
        std::string error;
        GameObject* g = UiTemplates::Build(nlohmann::json::parse(json), "test", parent, error);
        EXPECT_NE(g, nullptr) << error;
        if (g) g->SetActive(true);
        return g;
    }
    std::string BuildError(const std::string& json) {
        std::string error;
        GameObject* g = UiTemplates::Build(nlohmann::json::parse(json), "test", nullptr, error);
        EXPECT_EQ(g, nullptr);
        return error;
    }
    DrawList Draw() {
        DrawList list;
        world.BuildDrawList(list);
        list.Sort();
        return list;
    }
};

// A screen-space canvas 1080 x 1920 units (scale 1) holding `children`.
inline std::string CanvasJson(const std::string& name, int order, const std::string& children,
                              const std::string& extra = "") {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "Canvas", "renderMode": "Camera", "sortingOrder": )" +
           std::to_string(order) + R"(}, {"type": "GraphicRaycaster"})" + extra + R"(], "children": [)" +
           children + "]}";
}

}  // namespace zavrik::test
