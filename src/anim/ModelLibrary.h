#pragma once
// Every dinosaur model of the game, loaded from assets/models/: the species rigs, the special looks of
// the rare forms and the boss. Character ids follow the game's rule: id = form * 1000 + species id, form
// 1 being the normal look (1001 is the first species in its normal form; 0 is treated like 1). The
// resource names "Zavrik/Zavrik<id>" name the same models. See assets/models/README.md for the table.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anim/RigData.h"

#include "engine/Resources.h"

namespace zavrik::anim {

// One look of one rig, shared by every instance that wears it.
struct Model {
    std::string name;   // "Trex", "Trex Golden", "Boss"
    std::string look;   // "Normal" or the special look's name
    int species = 0;    // species id (1..), 0 for the boss
    int lookIndex = 0;  // 0 = normal, 1.. = special looks in the order of models.json
    std::shared_ptr<const RigData> rig;
    std::shared_ptr<const std::vector<Variant>> variants;       // null: the rig's own variants
    std::vector<std::pair<std::string, std::string>> overlays;  // slot -> attachment shown by this look
    std::string overlayClip;                                    // looped on track 1 (empty: none)
    Bounds reference;  // model-space box that holds the model in Idle and Run, without overlays (layout)
    Bounds extent;     // model-space box that holds the model in every clip, overlays included (culling)
    float speed() const { return rig->speed; }
};

// Samples the clips of `names` (every clip when empty) and returns the box that holds the posed model,
// with or without the look's overlays (a glow around the model should not shrink it in a layout).
Bounds SamplePoseBounds(const Model& model, const std::vector<std::string>& names, bool overlays);

class ModelLibrary {
  public:
    static constexpr const char* kResourcePrefix = "Zavrik/Zavrik";

    // Reads `<dir>/models.json` and every rig it names, binding sprites through `resolve`. On failure
    // returns false with `error` naming the file and the problem; nothing is half-loaded.
    bool Load(const std::string& dir, const SpriteResolver& resolve, std::string* error);
    // The first "models" folder under the asset roots (empty when there is none).
    static std::string DefaultDir(const Resources& resources = Resources());

    // The model for a character id (ids below 1000 are raised by 1000). An unknown species falls back
    // to character 1001 with one log line; null only when nothing is loaded.
    const Model* ForCharacter(int characterId) const;
    // The model for "Zavrik/Zavrik<id>"; other names fall back like an unknown species.
    const Model* ForResource(std::string_view resource) const;
    const Model* Boss() const { return boss_.get(); }

    // Species ids in table order.
    const std::vector<int>& SpeciesIds() const { return speciesIds_; }
    // Number of special looks (forms 2, 3, ... cycle through them).
    int SpecialLookCount() const { return int(lookNames_.size()); }
    // Form number -> look index (0 normal).
    int LookIndexForForm(int form) const;

  private:
    const Model* Find(int species, int lookIndex) const;

    std::vector<int> speciesIds_;
    std::vector<std::string> lookNames_;
    std::map<std::pair<int, int>, std::unique_ptr<Model>> models_;  // (species, look)
    std::unique_ptr<Model> boss_;
    mutable std::vector<int> reportedMissing_;
};

}  // namespace zavrik::anim
