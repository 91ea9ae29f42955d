#pragma once
// One runner of the main menu's parade: a dinosaur model drawn in its rectangle that runs from the
// start point to the end point and starts over, endlessly, on real time. Entry 0 of the parade is the
// boss leading the pack; entry k >= 1 is the normal form of character 1000 + k.

#include <cstdint>
#include <memory>

#include "anim/ModelInstance.h"
#include "engine/Tween.h"
#include "ui/Graphic.h"

namespace zavrik {

class UILMainMenuCharRun : public Graphic {
  public:
    ZAVRIK_CLONEABLE(UILMainMenuCharRun)
    UILMainMenuCharRun() = default;
    UILMainMenuCharRun(const UILMainMenuCharRun& o)
        : Graphic(o), pointEnd(o.pointEnd), pointStart(o.pointStart), delayEnd(o.delayEnd), entry(o.entry) {}

    static constexpr float kLapSeconds = 2.8f;

    Vec3 pointEnd{};
    Vec3 pointStart{};
    float delayEnd = 0;  // pause at the start before each further lap
    int32_t entry = 0;   // parade entry (0: the boss)

    // Places the runner at `start`, shows it and runs to `end` after `delay`, then laps.
    void Init(Vec3 start, Vec3 end, float delay, float delayEnd);
    // One more lap: back to the start, run after `delayEnd`.
    void Move();
    // Cancels the run and hides the runner.
    void StopMovement();

    void Populate(DrawList& list, const UiDrawContext& ctx) override;
    bool Raycast(Vec2) const override { return false; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Run(float delay);
    void LoadModel();
    int32_t modelEntry_ = -1;
    std::unique_ptr<anim::ModelInstance> model_;
};

}  // namespace zavrik
