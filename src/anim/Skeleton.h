#pragma once
// One posed instance of a rig: the bones' local pose and world transforms, the slots' colours and
// attachments, the colour variant and the grey look. An AnimationState writes the pose; Draw appends
// the model to a draw list.

#include <memory>
#include <string_view>
#include <vector>

#include "anim/Affine2.h"
#include "anim/RigData.h"
#include "engine/Render.h"

namespace zavrik::anim {

struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
    Affine2 world;                                             // model space, after UpdateWorldTransform
};

struct Slot {
    Color color;
    int attachment = -1;
};

class Skeleton {
  public:
    explicit Skeleton(std::shared_ptr<const RigData> rig);

    const RigData& data() const { return *rig_; }
    const std::shared_ptr<const RigData>& rig() const { return rig_; }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }

    // Bones and slots back to the setup pose (slot attachments as SetSetupAttachment left them).
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Computes every bone's world transform from the local pose.
    void UpdateWorldTransform();

    // Changes the attachment a slot shows in the setup pose of this instance (and now); an empty
    // name hides the slot. False (and nothing changes) when the slot or attachment does not exist.
    bool SetSetupAttachment(std::string_view slot, std::string_view attachment);

    // Colour variants: index into the rig's variants, or into `SetVariants` when given. An index out of
    // range shows variant 0.
    void SetVariant(int index);
    int variant() const { return variant_; }
    int VariantCount() const { return int(Variants().size()); }
    // Replaces the rig's variants for this instance (special looks); null restores the rig's.
    void SetVariants(std::shared_ptr<const std::vector<Variant>> variants);

    // Grey look: every colour desaturated (the locked showcase).
    void SetGrey(bool grey) { grey_ = grey; }
    bool grey() const { return grey_; }

    // Whole-model tint and fade, multiplied into every slot.
    Color color = Color::White();

    // Appends the posed model as textured triangles: model space through `modelToScreen` to screen
    // pixels, at `layer` and `depth` (one command per run of slots that share a texture). Call
    // UpdateWorldTransform first.
    void Draw(DrawList& list, const Affine2& modelToScreen, int32_t layer, float depth) const;

    // Model-space box of every visible attachment in the current pose.
    Bounds ComputeBounds() const;

  private:
    const std::vector<Variant>& Variants() const {
        return customVariants_ ? *customVariants_ : rig_->variants;
    }
    Color SlotColor(size_t slot) const;

    std::shared_ptr<const RigData> rig_;
    std::shared_ptr<const std::vector<Variant>> customVariants_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> setupAttachments_;
    int variant_ = 0;
    bool grey_ = false;
};

}  // namespace zavrik::anim
