/*
 * Holds the pose of one rig instance and turns it into triangles or a bounding box. Index i in
 * bones_ and slots_ matches index i in the rig's own arrays, so fixed data such as parents and
 * slot bones is looked up there. The local pose goes through UpdateWorldTransform into each bone's
 * world transform, which Draw and ComputeBounds read without refreshing it. After changing a bone,
 * call UpdateWorldTransform before either of them, or they use the previous pose.
 */
#include "anim/Skeleton.h"

#include <algorithm>

namespace zavrik::anim {

Skeleton::Skeleton(std::shared_ptr<const RigData> rig) : rig_(std::move(rig)) {
    bones_.resize(rig_->bones.size());
    slots_.resize(rig_->slots.size());
    setupAttachments_.resize(rig_->slots.size());
    // Must be filled before SetToSetupPose copies it into the slots: resize leaves zeros, and 0 is
    // a real attachment index, while -1 means nothing is shown.
    for (size_t i = 0; i < rig_->slots.size(); ++i) setupAttachments_[i] = rig_->slots[i].attachment;
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& d = rig_->bones[i];
        Bone& b = bones_[i];
        b.x = d.x, b.y = d.y, b.rotation = d.rotation, b.scaleX = d.scaleX, b.scaleY = d.scaleY;
    }
}

// Reads setupAttachments_ and not the rig, so a swap made through SetSetupAttachment survives a
// reset.
void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = rig_->slots[i].color;
        slots_[i].attachment = setupAttachments_[i];
    }
}

// One forward pass is enough because parents come before children in the rig: a parent's world
// transform is already new when its child multiplies by it. With no rotation or scaling, a parent
// at x 10 and a child at local x 5 put the child at 15.
void Skeleton::UpdateWorldTransform() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        Affine2 local = Affine2::FromTRS(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        int parent = rig_->bones[i].parent;
        b.world = parent < 0 ? local : bones_[size_t(parent)].world * local;
    }
}

// Both names are resolved before anything is written, so a failed lookup leaves the instance
// unchanged.
bool Skeleton::SetSetupAttachment(std::string_view slot, std::string_view attachment) {
    int s = rig_->FindSlot(slot);
    if (s < 0) return false;
    int a = -1;
    if (!attachment.empty()) {
        a = rig_->FindAttachment(attachment);
        if (a < 0) return false;
    }
    setupAttachments_[size_t(s)] = a;
    slots_[size_t(s)].attachment = a;
    return true;
}

void Skeleton::SetVariant(int index) {
    variant_ = (index >= 0 && index < VariantCount()) ? index : 0;
}

void Skeleton::SetVariants(std::shared_ptr<const std::vector<Variant>> variants) {
    customVariants_ = variants && !variants->empty() ? std::move(variants) : nullptr;
    // The current index is checked again against the new list: index 4 with a list of two falls
    // back to 0, and restoring the rig's variants later does not bring 4 back.
    SetVariant(variant_);
}

Color Skeleton::SlotColor(size_t slot) const {
    Color c = slots_[slot].color * color;
    const auto& vars = Variants();
    if (!vars.empty()) {
        const Variant& v = vars[size_t(std::clamp(variant_, 0, int(vars.size()) - 1))];
        // A variant may hold fewer tints than there are slots; the slots beyond its end keep their
        // colour.
        if (slot < v.slotTints.size()) c = c * v.slotTints[slot];
    }
    // Runs last so that the variant's tint is desaturated too. The weights add up to 1, so white
    // stays white, while pure red becomes 0.299 grey. Alpha is left alone.
    if (grey_) {
        float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        c.r = c.g = c.b = l;
    }
    return c;
}

namespace {
// Reused between calls so drawing a model does not allocate once the buffers have grown.
thread_local std::vector<Vertex> tVerts;
thread_local std::vector<uint32_t> tIndices;

constexpr Color kPlaceholder{1.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};

bool IsPlaceholder(const AttachmentData& a) {
    return !a.sprite || a.sprite->placeholder;
}
}  // namespace

void Skeleton::Draw(DrawList& list, const Affine2& modelToScreen, int32_t layer, float depth) const {
    tVerts.clear();
    tIndices.clear();
    TextureHandle runTexture = 0;
    auto flush = [&]() {
        if (!tIndices.empty())
            list.AddTriangles(layer, depth, runTexture, tVerts.data(), tVerts.size(), tIndices.data(),
                              tIndices.size());
        tVerts.clear();
        tIndices.clear();
    };

    for (size_t si = 0; si < slots_.size(); ++si) {
        const Slot& slot = slots_[si];
        if (slot.attachment < 0) continue;
        const AttachmentData& att = rig_->attachments[size_t(slot.attachment)];
        Color col = SlotColor(si);
        // About half of one 8-bit alpha step (1/255 is roughly 0.0039), so a slot this faint is
        // skipped.
        if (col.a <= 0.002f) continue;
        bool placeholder = IsPlaceholder(att);
        TextureHandle tex = placeholder ? 0 : att.sprite->texture;
        if (placeholder) col = Color(kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, col.a);
        // Has to happen before runTexture changes, because flush draws the gathered triangles with
        // it. Slots are never reordered to save commands: textures A, A, B, A give three commands,
        // which keeps the back-to-front order.
        if (tex != runTexture && !tIndices.empty()) flush();
        runTexture = tex;

        const Affine2 m = modelToScreen * bones_[size_t(rig_->slots[si].bone)].world;
        // Indices count from the start of the current run. A second region in the same run has
        // base 4 and adds 4, 5, 6, 4, 6, 7.
        uint32_t base = uint32_t(tVerts.size());
        if (att.type == AttachmentData::Type::Region) {
            for (int k = 0; k < 4; ++k)
                tVerts.push_back({m.Apply(att.corners[k]), att.boundUvs[size_t(k)], col});
            for (uint32_t k : kQuad) tIndices.push_back(base + k);
        } else {
            size_t n = att.uvs.size();
            if (att.Weighted()) {
                for (size_t v = 0; v < n; ++v) {
                    Vec2 p{0, 0};
                    // influenceStart holds one entry more than there are vertices; vertex v owns
                    // the influences from its entry up to the next. Each influence stores the
                    // point in its own bone's space, and the results are blended: x 10 at weight
                    // 0.7 and x 20 at 0.3 give 13.
                    for (uint32_t k = att.influenceStart[v]; k < att.influenceStart[v + 1]; ++k) {
                        const Influence& inf = att.influences[k];
                        p += bones_[size_t(inf.bone)].world.Apply({inf.x, inf.y}) * inf.weight;
                    }
                    // The blended point is already in model space, so the slot bone's transform in
                    // m must not be applied again.
                    tVerts.push_back({modelToScreen.Apply(p), att.boundUvs[v], col});
                }
            } else {
                for (size_t v = 0; v < n; ++v)
                    tVerts.push_back({m.Apply(att.vertices[v]), att.boundUvs[v], col});
            }
            for (uint32_t t : att.triangles) tIndices.push_back(base + t);
        }
    }
    // The last run has no texture change after it to send it out.
    flush();
}

// Follows the same three geometry cases as Draw, but stops at model space and ignores colour, so a
// slot faded to nothing still counts. A new geometry type has to be added in both places.
Bounds Skeleton::ComputeBounds() const {
    Bounds b;
    for (size_t si = 0; si < slots_.size(); ++si) {
        const Slot& slot = slots_[si];
        if (slot.attachment < 0) continue;
        const AttachmentData& att = rig_->attachments[size_t(slot.attachment)];
        const Affine2& m = bones_[size_t(rig_->slots[si].bone)].world;
        if (att.type == AttachmentData::Type::Region) {
            for (const Vec2& c : att.corners) b.Add(m.Apply(c));
        } else if (att.Weighted()) {
            // Adding 1 to v, instead of subtracting 1 from the unsigned size, keeps the loop from
            // running when influenceStart is empty.
            for (size_t v = 0; v + 1 < att.influenceStart.size(); ++v) {
                Vec2 p{0, 0};
                for (uint32_t k = att.influenceStart[v]; k < att.influenceStart[v + 1]; ++k) {
                    const Influence& inf = att.influences[k];
                    p += bones_[size_t(inf.bone)].world.Apply({inf.x, inf.y}) * inf.weight;
                }
                b.Add(p);
            }
        } else {
            for (const Vec2& v : att.vertices) b.Add(m.Apply(v));
        }
    }
    return b;
}

}  // namespace zavrik::anim
