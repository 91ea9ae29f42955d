#pragma once
// A floating number over the field: damage taken, gold picked up, experience gained. It rises and
// fades (its AutoAlpha sibling deactivates it), then goes back to its pool by itself. The text
// memory of each copy is kept from show to show, so a steady battle shows texts without allocating.

#include <cstdint>

#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace zavrik {

class NimbObjectPoolManager;

class UITextDamage : public Behaviour, public IDrawable, public IAlphaTarget {
  public:
    ZAVRIK_CLONEABLE(UITextDamage)
    enum class Trigger : uint8_t { None, Normal, Crit };

    TextRun txtNormal, txtCrit;
    float fontSize = 0.55f;  // world units (crit texts are half again as big)
    float rise = 1.2f;       // world units over a show
    float riseSeconds = 0.9f;
    Trigger anim = Trigger::None;  // the last trigger set ("normal" or "crit")

    void ShowDamageNormal(double damage, Vec3 pos) { Show(Trigger::Normal, "", damage, "", pos); }
    void ShowDamageCrit(double damage, Vec3 pos) { Show(Trigger::Crit, "", damage, "", pos); }
    // `prefix` + the value with no decimals + `suffix` ("+12", "+40 EXP").
    void Show(Trigger trigger, const char* prefix, double value, const char* suffix, Vec3 pos);
    const TextRun& Shown() const { return anim == Trigger::Crit ? txtCrit : txtNormal; }

    // A text from `pool` shown at `pos` in `color`; null when the pool lends nothing.
    static UITextDamage* Spawn(NimbObjectPoolManager& pool, Trigger trigger, const char* prefix, double value,
                               const char* suffix, Color color, Vec3 pos);

    float GetAlpha() const override { return alpha_; }
    void SetAlpha(float a) override { alpha_ = a; }
    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override;
    void Update() override { age_ += time().deltaTime; }

  private:
    float alpha_ = 1;
    float age_ = 0;
};

}  // namespace zavrik
