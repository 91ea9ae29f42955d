/*
 * Answers the questions asked of a rig while it loads and while clips play: the value of a
 * timeline at a given time, indices by name, per-slot tints, setup transforms and texture
 * coordinates. Bones, slots and attachments refer to each other by index, so the vectors must keep
 * their order once names have been resolved. BindSprites writes to the rig after parsing and has
 * to run before the bound texture coordinates are used.
 */
#include "anim/RigData.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"

namespace zavrik::anim {

void Keyframes::Evaluate(float time, float* out) const {
    const size_t n = times.size();
    const size_t s = size_t(stride);
    if (n == 0) return;
    if (time <= times[0] || n == 1) {
        std::copy_n(values.begin(), s, out);
        return;
    }
    if (time >= times[n - 1]) {
        std::copy_n(values.begin() + long((n - 1) * s), s, out);
        return;
    }
    // The last key at or before `time`.
    size_t i = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    // The returns above guarantee that key i + 1 exists. For keys at 0, 1 and 3 and time 2, i is
    // 1, t is 0.5, and the curve of key 1 turns that into the blend weight.
    float span = times[i + 1] - times[i];
    float t = span > 0 ? (time - times[i]) / span : 1.0f;
    float w = curves[i].Apply(t);
    const float* a = &values[i * s];
    const float* b = &values[(i + 1) * s];
    for (size_t k = 0; k < s; ++k) out[k] = a[k] + (b[k] - a[k]) * w;
}

// Keys switch without blending: with keys at 0.2 and 0.6, time 0.1 gives -2, 0.4 the first key's
// attachment and 0.6 the second's.
int AttachmentTimeline::AttachmentAt(float time) const {
    if (times.empty() || time < times[0]) return -2;
    size_t i = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    return attachments[i];
}

namespace {
template <typename T>
int FindByName(const std::vector<T>& items, std::string_view n) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == n) return int(i);
    return -1;
}
}  // namespace

int RigData::FindBone(std::string_view n) const {
    return FindByName(bones, n);
}
int RigData::FindSlot(std::string_view n) const {
    return FindByName(slots, n);
}
int RigData::FindAttachment(std::string_view n) const {
    return FindByName(attachments, n);
}
int RigData::FindTintGroup(std::string_view n) const {
    for (size_t i = 0; i < tintGroups.size(); ++i)
        if (tintGroups[i] == n) return int(i);
    return -1;
}
const Animation* RigData::FindAnimation(std::string_view n) const {
    int i = FindByName(animations, n);
    return i < 0 ? nullptr : &animations[size_t(i)];
}

// Tints are gathered per group first and then copied to the slots, so slots of one group share a
// tint. Only the first unknown group is reported, and only if `error` starts out empty.
Variant RigData::ResolvePalette(const Palette& palette, std::string* error) const {
    Variant v;
    v.name = palette.name;
    std::vector<Color> groupTint(tintGroups.size(), Color::White());
    for (const auto& [group, color] : palette.tints) {
        int g = FindTintGroup(group);
        if (g < 0) {
            if (error && error->empty())
                *error = "variant \"" + palette.name + "\" tints unknown group \"" + group + "\"";
            continue;
        }
        groupTint[size_t(g)] = color;
    }
    v.slotTints.resize(slots.size(), Color::White());
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].tintGroup >= 0) v.slotTints[i] = groupTint[size_t(slots[i].tintGroup)];
    return v;
}

// One pass is enough because parents come before their children.
std::vector<Affine2> RigData::SetupWorldTransforms() const {
    std::vector<Affine2> world(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = bones[i];
        Affine2 local = Affine2::FromTRS(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        world[i] = b.parent < 0 ? local : world[size_t(b.parent)] * local;
    }
    return world;
}

int RigData::BindSprites(const SpriteResolver& resolve) {
    std::unordered_set<std::string> reported;
    int missing = 0;
    for (AttachmentData& a : attachments) {
        a.sprite = resolve ? resolve(a.spriteName) : nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (!a.sprite || a.sprite->placeholder) {
            if (reported.insert(a.spriteName).second) {
                ++missing;
                log::Warn("{}: sprite \"{}\" of attachment \"{}\" is missing; drawing a placeholder", file,
                          a.spriteName, a.name);
            }
        } else {
            u0 = a.sprite->u0, v0 = a.sprite->v0, u1 = a.sprite->u1, v1 = a.sprite->v1;
        }
        if (a.type == AttachmentData::Type::Region) {
            a.boundUvs = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        } else {
            a.boundUvs.resize(a.uvs.size());
            // Maps 0..1 across the sprite to the sprite's own range: with u0 at 0.25 and u1 at
            // 0.75, an x of 0.2 becomes 0.35.
            for (size_t i = 0; i < a.uvs.size(); ++i)
                a.boundUvs[i] = {u0 + (u1 - u0) * a.uvs[i].x, v0 + (v1 - v0) * a.uvs[i].y};
        }
    }
    return missing;
}

}  // namespace zavrik::anim
