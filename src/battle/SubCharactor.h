#pragma once
// One animated dinosaur model worn by an actor: a model instance of the character id, drawn at its
// object's place on the field. Pooled per id by DinoController.

#include <memory>
#include <string>

#include "anim/ModelInstance.h"
#include "engine/World.h"

namespace zavrik {

class SubCharactor : public Behaviour, public IDrawable {
  public:
    ZAVRIK_CLONEABLE(SubCharactor)
    SubCharactor() = default;
    explicit SubCharactor(int32_t characterId) : id(characterId) {}
    // A copy wears the same model; its instance is made when it wakes.
    SubCharactor(const SubCharactor& o) : Behaviour(o), id(o.id), speed(o.speed), modelScale(o.modelScale) {}

    int32_t id = 1001;         // character id, 1000 or more
    float speed = 1.5f;        // base run speed (world units per second), the model's when one is loaded
    float modelScale = 0.01f;  // world units per model unit

    // Makes the model's instance now (a pool warming up); otherwise it is made when the copy wakes.
    void Prepare();
    // Clears the colour overrides and shows colour variant `idSkin` (0: the model's own colours).
    void LoadSkin(int32_t idSkin);
    int32_t skin() const { return skin_; }
    // Starts `anim` on track 0; false when there is no model or no such clip.
    bool Play(const std::string& anim, bool loop);
    void SetTimeScale(float scale);
    // Height of the model's top above its feet, world units at scale 1.
    float Height() const;
    // The model shown, or null when no model library is loaded (the actor then only has a shadow).
    anim::ModelInstance* instance() { return instance_.get(); }
    // Does nothing (shields are shown by the player's own effect).
    void AddShield() {}

    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void Awake() override;
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
    void Update() override;

  private:
    std::unique_ptr<anim::ModelInstance> instance_;
    int32_t skin_ = 0;
};

}  // namespace zavrik
