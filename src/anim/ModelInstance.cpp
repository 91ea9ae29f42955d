/*
 * Runs a model's clips on a skeleton: the animation state is applied first, and world transforms
 * are then rebuilt from that pose.
 */
#include "anim/ModelInstance.h"

namespace zavrik::anim {

ModelInstance::ModelInstance(const Model& model) : model_(&model), skeleton_(model.rig), state_(model.rig) {
    if (model.variants) skeleton_.SetVariants(model.variants);
    for (const auto& [slot, attachment] : model.overlays) skeleton_.SetSetupAttachment(slot, attachment);
    // The look's own clip loops on track 1, so Play, which uses track 0, does not replace it.
    if (!model.overlayClip.empty()) state_.SetAnimation(1, model.overlayClip, true);
    // Poses the skeleton at once, before any Update.
    state_.Apply(skeleton_);
    skeleton_.UpdateWorldTransform();
}

TrackEntry* ModelInstance::Play(std::string_view clip, bool loop) {
    return state_.SetAnimation(0, clip, loop);
}

const Animation* ModelInstance::Current() const {
    const TrackEntry* e = state_.GetCurrent(0);
    return e ? e->animation : nullptr;
}

void ModelInstance::Update(float dt) {
    state_.Update(dt);
    state_.Apply(skeleton_);
    skeleton_.UpdateWorldTransform();
}

}  // namespace zavrik::anim
