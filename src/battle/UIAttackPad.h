#pragma once
// The steering pad: the whole screen receives the pointer. Pressing picks up the player's dinosaur,
// dragging moves it by the finger's motion (kept inside the safe area), lifting lets it stand.

#include "engine/World.h"

namespace zavrik {

class DinoMe;

class UIAttackPad : public Behaviour {
  public:
    Vec3 padding{};             // from the finger's ground point to the dinosaur
    Vec2 xBorder{-1e9f, 1e9f};  // allowed x range
    Vec2 zBorder{-1e9f, 1e9f};  // allowed z range
    Vec2 groundHalfSize{1e9f, 1e9f};
    bool goTutMoveShown = false;  // the move hint
    DinoMe* steered = nullptr;    // null while no finger is down

    void SetBorder(Vec2 x, Vec2 z) {
        xBorder = x;
        zBorder = z;
    }
    bool IsMoving() const { return steered != nullptr; }
    void ShowHideUI() { goTutMoveShown = false; }
    // The ground point under a screen pixel, or the origin when it misses the ground.
    Vec3 GetPosInMap(Vec2 screen) const;

    void OnPointerDown(Vec2 screen);
    void OnDrag(Vec2 screen);
    void OnPointerUp();

  protected:
    void OnEnable() override { goTutMoveShown = true; }
    void OnDisable() override;
    void Update() override;
};

}  // namespace zavrik
