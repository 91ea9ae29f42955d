#pragma once
// A small rig written inline for the runtime tests: an arm of two bones on a root, a tinted box on the
// root, a dot on the hand, a weighted strip across both arm bones, and a few one-purpose clips.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "anim/RigLoader.h"

namespace zavrik::anim::test {

inline const char* kArmRig = R"({
  "name": "Arm", "speed": 2, "pixelsPerUnit": 10,
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "length": 10},
    {"name": "hand", "parent": "arm", "x": 10}
  ],
  "attachments": {
    "box": {"sprite": "t/box", "width": 4, "height": 2},
    "dot": {"sprite": "t/dot", "width": 2, "height": 2},
    "dot_closed": {"sprite": "t/dot_closed", "width": 2, "height": 1},
    "strip": {"type": "mesh", "sprite": "t/strip",
              "vertices": [[10, 1], [20, 1], [20, -1], [10, -1]],
              "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]],
              "triangles": [0, 1, 2, 0, 2, 3],
              "weights": [[["arm", 1]], [["hand", 1]], [["hand", 1]], [["arm", 1]]]}
  },
  "slots": [
    {"name": "body", "bone": "root", "attachment": "box", "tint": "skin"},
    {"name": "strip", "bone": "arm", "attachment": "strip"},
    {"name": "dot", "bone": "hand", "attachment": "dot", "color": "#ffffff80"}
  ],
  "variants": [
    {"name": "Red", "tints": {"skin": "#ff0000"}},
    {"name": "Blue", "tints": {"skin": "#0000ff"}}
  ],
  "animations": {
    "Turn": {"loop": true, "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}}},
    "Lift": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 10}]}}},
    "Grow": {"bones": {"arm": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 3}]}}},
    "Blink": {"duration": 1, "slots": {"dot": {"attachment": [{"time": 0.5, "name": "dot_closed"}]}}},
    "Fade": {"slots": {"body": {"color": [{"time": 0, "color": "#ffffffff"}, {"time": 2, "color": "#ffffff00"}]}}},
    "Steps": {"loop": true, "duration": 1, "events": [{"time": 0, "name": "down"}, {"time": 0.5, "name": "up", "int": 7}]}
  }
})";

inline std::shared_ptr<RigData> LoadArm() {
    RigLoadResult r = RigLoader::Parse(kArmRig, "arm.json");
    EXPECT_TRUE(r) << r.error;
    return r.rig;
}

}  // namespace zavrik::anim::test
