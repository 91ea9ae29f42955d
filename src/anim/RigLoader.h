#pragma once
// Reads rigs from JSON. The format (all lengths in model units, angles in degrees):
//
//   { "name": "Trex", "speed": 1.6, "pixelsPerUnit": 240, "height": 230,
//     "bones": [ {"name": "root"}, {"name": "body", "parent": "root", "x": 0, "y": 90, "rotation": 0,
//                 "scaleX": 1, "scaleY": 1, "length": 60}, ... ],          parents come before children
//     "slots": [ {"name": "tail", "bone": "body", "attachment": "trex_tail", "color": "#ffffff",
//                 "tint": "skin"}, ... ],                                    in draw order, back to front
//     "attachments": {
//        "trex_tail": {"type": "region", "sprite": "dino/trex_tail", "x": -60, "y": 10, "rotation": 0,
//                      "width": 120, "height": 60},
//        "trex_tail_mesh": {"type": "mesh", "sprite": "dino/trex_tail", "uvs": [[0, 0], ...],
//                      "triangles": [0, 1, 2, ...],
//                      "vertices": [[x, y], ...],                 in the slot bone's space, or, with
//                      "weights": [[["tail1", 0.7], ["tail2", 0.3]], ...]   per vertex, in model space
//                      } },
//     "variants": [ {"name": "Leaf", "tints": {"skin": "#6cc04a", "belly": "#f4e27a"}}, ... ],
//     "animations": { "Idle": { "duration": 1.6, "loop": true,
//        "bones": { "body": { "rotate": [{"time": 0, "value": 0, "curve": "easeInOut"}, ...],
//                             "translate": [{"time": 0, "x": 0, "y": 0}], "scale": [{"time": 0, "x": 1, "y":
//                             1}] } },
//        "slots": { "eye": { "color": [{"time": 0, "color": "#ffffffff"}],
//                            "attachment": [{"time": 1.3, "name": "eye_closed"}, {"time": 1.4, "name":
//                            "eye"}] } },
//        "events": [{"time": 0.25, "name": "step"}] } } }
//
// A key's "curve" eases towards the next key: "linear" (default), "stepped", "easeIn", "easeOut",
// "easeInOut" or [x1, y1, x2, y2]. A clip's duration defaults to its last key. Anything that does not
// fit (a name of a missing bone, slot or attachment, keys out of order, a bad colour) rejects the
// whole rig with a message that starts with the file name.

#include <memory>
#include <string>
#include <string_view>

#include "anim/RigData.h"

namespace zavrik::anim {

struct RigLoadResult {
    std::shared_ptr<RigData> rig;  // null on failure
    std::string error;             // "<file>: <what is wrong>"
    explicit operator bool() const { return rig != nullptr; }
};

class RigLoader {
  public:
    static RigLoadResult Parse(std::string_view jsonText, std::string_view fileName);
    static RigLoadResult LoadFile(const std::string& path);
};

}  // namespace zavrik::anim
