#pragma once
// The shared, read-only description of one animated model: bones, slots in draw order, attachments,
// colour variants and clips. Loaded from JSON by RigLoader; many Skeleton instances share one RigData.
//
// Model space is y up with the origin on the ground under the model; one unit is one art pixel of the
// atlas at 1:1. Angles are in degrees, counter-clockwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anim/Affine2.h"
#include "anim/Curve.h"
#include "engine/Math.h"
#include "engine/Render.h"

namespace zavrik::anim {

// Looks a sprite up by its full name ("dino/trex_head"); null when it does not exist.
using SpriteResolver = std::function<const Sprite*(std::string_view)>;

struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier, or -1 for a root
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // setup pose, relative to the parent
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;          // setup colour (multiplied with the variant tint)
    int tintGroup = -1;   // index into RigData::tintGroups, or -1 when variants leave it alone
    int attachment = -1;  // setup attachment, or -1 for none
};

// One bone's share of a weighted mesh vertex, in that bone's setup-pose local space.
struct Influence {
    int bone = 0;
    float x = 0, y = 0, weight = 0;
};

struct AttachmentData {
    enum class Type : uint8_t { Region, Mesh };
    std::string name;
    Type type = Type::Region;
    std::string spriteName;

    // Region: a rectangle centred at (x, y) in the slot bone's space, turned by `rotation`.
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
    Vec2 corners[4];  // bone-space corners: top-left, top-right, bottom-right, bottom-left

    // Mesh: `vertices` in the slot bone's space (unweighted), or `influences` per vertex (weighted:
    // vertex i uses influences[influenceStart[i] .. influenceStart[i + 1])).
    std::vector<Vec2> vertices;
    std::vector<Influence> influences;
    std::vector<uint32_t> influenceStart;
    std::vector<Vec2> uvs;  // 0..1 across the sprite, v down
    std::vector<uint32_t> triangles;

    // Filled by RigData::BindSprites.
    const Sprite* sprite = nullptr;
    std::vector<Vec2> boundUvs;  // texture coordinates (regions: the four corners)

    size_t VertexCount() const { return type == Type::Region ? 4 : uvs.size(); }
    bool Weighted() const { return !influenceStart.empty(); }
};

// Keys of one property with `stride` float components each (rotation 1, translate/scale 2, colour 4).
struct Keyframes {
    int stride = 1;
    std::vector<float> times;
    std::vector<float> values;  // times.size() * stride
    std::vector<Curve> curves;  // curves[i] eases from key i to key i + 1

    // Writes the value at `time` (held before the first and after the last key) to out[0..stride).
    void Evaluate(float time, float* out) const;
};

struct BoneTimeline {
    enum class Property : uint8_t { Rotate, Translate, Scale };
    int bone = 0;
    Property property = Property::Rotate;
    Keyframes keys;  // rotate: degrees added to the setup; translate: added; scale: multiplied
};

struct SlotColorTimeline {
    int slot = 0;
    Keyframes keys;  // RGBA, replaces the slot colour
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> attachments;  // -1 hides the slot

    int AttachmentAt(float time) const;  // -2 before the first key (leave the slot alone)
};

struct EventData {
    float time = 0;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;
    bool loop = false;  // how the clip is meant to be played (a hint for players such as the gallery)
    std::vector<BoneTimeline> bones;
    std::vector<SlotColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    std::vector<EventData> events;  // sorted by time
};

// A colour variant: one tint per slot (white where the slot's group is not tinted).
struct Variant {
    std::string name;
    std::vector<Color> slotTints;
};

// A variant before it is resolved against a rig's slots: tints by group name.
struct Palette {
    std::string name;
    std::vector<std::pair<std::string, Color>> tints;
};

class RigData {
  public:
    std::string name;
    std::string file;           // where it was loaded from (for messages)
    float speed = 1;            // base run speed of the model, world units per second
    float pixelsPerUnit = 100;  // model units per world unit
    float height = 0;           // nominal standing height, model units
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AttachmentData> attachments;
    std::vector<std::string> tintGroups;
    std::vector<Variant> variants;
    std::vector<Animation> animations;

    int FindBone(std::string_view n) const;
    int FindSlot(std::string_view n) const;
    int FindAttachment(std::string_view n) const;
    int FindTintGroup(std::string_view n) const;
    const Animation* FindAnimation(std::string_view n) const;

    // Turns group tints into per-slot tints. Unknown group names are reported in `error` (when given)
    // and skipped.
    Variant ResolvePalette(const Palette& palette, std::string* error = nullptr) const;

    // Setup-pose world transform of every bone (model space).
    std::vector<Affine2> SetupWorldTransforms() const;

    // Looks up every attachment's sprite once and computes its texture coordinates. A missing sprite
    // is logged once per name and drawn as a magenta placeholder. Returns the number of missing sprites.
    int BindSprites(const SpriteResolver& resolve);
};

}  // namespace zavrik::anim
