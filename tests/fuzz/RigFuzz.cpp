// The rig reader on arbitrary text. A rig it accepts must pose, at the setup and through each of
// its clips, without a fault.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "anim/AnimationState.h"
#include "anim/RigLoader.h"
#include "anim/Skeleton.h"

using namespace zavrik::anim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RigLoadResult r = RigLoader::Parse(text, "fuzz.json");
    if (!r) return 0;
    Skeleton skeleton(r.rig);
    skeleton.SetToSetupPose();
    skeleton.UpdateWorldTransform();
    (void)skeleton.ComputeBounds();
    AnimationState state(r.rig);
    for (const Animation& clip : r.rig->animations) {
        state.SetAnimation(0, clip.name, clip.loop);
        for (int step = 0; step < 4; ++step) {
            state.Update(0.37f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
        }
    }
    return 0;
}
