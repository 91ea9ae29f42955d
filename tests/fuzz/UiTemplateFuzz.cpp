// The layer template reader on arbitrary text: read as a layer's animation controller, then parsed
// as a template file is and built into a world with the framework's component types. Each either
// reads or is rejected with an error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "ui/Animator.h"
#include "ui/UiTemplate.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (RegisterFrameworkTemplates(), true);
    (void)registered;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // The same text as a layer's animation controller (UI/Anims).
    if (!AnimatorControllerData::Parse(std::string(text), error) && error.empty()) {
        std::fprintf(stderr, "a controller was rejected without an error\n");
        std::abort();
    }
    error.clear();
    std::optional<nlohmann::json> node = UiTemplates::Parse(text, "fuzz", error);
    if (!node) return 0;
    World world;
    world.camera().screenSize = {1080, 1920};
    GameObject* root = UiTemplates::Build(*node, "fuzz", nullptr, error);
    if (!root && error.empty()) {
        std::fprintf(stderr, "a template was rejected without an error\n");
        std::abort();
    }
    if (root) {
        root->SetActive(true);
        world.Step(1.0f / 60);
    }
    return 0;
}
