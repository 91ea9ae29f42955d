#pragma once
// One animated dinosaur: a skeleton wearing a model's look, with its animation state. This is what a
// game object holds to show a model; pooled instances are reused by setting a new clip and variant.

#include <string_view>

#include "anim/AnimationState.h"
#include "anim/ModelLibrary.h"
#include "anim/Skeleton.h"

namespace zavrik::anim {

class ModelInstance {
  public:
    // `model` must outlive the instance (the library keeps it for the program's life).
    explicit ModelInstance(const Model& model);

    const Model& model() const { return *model_; }
    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return state_; }

    // Starts `clip` on track 0 (crossfading from the clip before). Null when the rig has no such clip.
    TrackEntry* Play(std::string_view clip, bool loop);
    // The clip on track 0, or null.
    const Animation* Current() const;

    // Advances the clips by `dt` seconds and poses the skeleton.
    void Update(float dt);

    // Colour variant (the model's colour materials): 0 is the default; out of range shows 0.
    void SetVariant(int index) { skeleton_.SetVariant(index); }
    int VariantCount() const { return skeleton_.VariantCount(); }
    void SetGrey(bool grey) { skeleton_.SetGrey(grey); }
    // Speed of every clip (1 = authored speed).
    void SetTimeScale(float scale) { state_.timeScale = scale; }

    void Draw(DrawList& list, const Affine2& modelToScreen, int32_t layer, float depth) const {
        skeleton_.Draw(list, modelToScreen, layer, depth);
    }

  private:
    const Model* model_;
    Skeleton skeleton_;
    AnimationState state_;
};

}  // namespace zavrik::anim
