/*
 * Steers the player's dinosaur with pointer 0. Update hands the frame's events to the press, drag
 * and lift handlers; a press stores the dinosaur in `steered` and its offset from the finger in
 * `padding`, which drags then add to the finger's ground point. Drags are ignored until a press
 * has set `steered`.
 */
#include "battle/UIAttackPad.h"

#include <cmath>

#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"

namespace zavrik {

Vec3 UIAttackPad::GetPosInMap(Vec2 screen) const {
    Vec3 p = world().camera().ScreenToGroundPoint(screen);
    if (std::fabs(p.x) > groundHalfSize.x || std::fabs(p.z) > groundHalfSize.y) return {};
    return {p.x, 0, p.z};
}

void UIAttackPad::Update() {
    GamePlayController* gc = world().Find<GamePlayController>();
    // An open prompt covers the pad.
    bool covered = gc && gc->CurrentPrompt();
    for (const PointerEvent& e : world().input().FrameEvents()) {
        if (e.id != 0) continue;  // one finger steers
        // Lifts still pass while a prompt is open; otherwise a finger raised over it would leave
        // the dinosaur picked up.
        if (covered && e.type != PointerEvent::Type::Up && e.type != PointerEvent::Type::Cancel) continue;
        switch (e.type) {
            case PointerEvent::Type::Down:
                OnPointerDown(e.position);
                break;
            case PointerEvent::Type::Move:
                if (steered) OnDrag(e.position);
                break;
            case PointerEvent::Type::Up:
            case PointerEvent::Type::Cancel:
                OnPointerUp();
                break;
        }
    }
}

void UIAttackPad::OnPointerDown(Vec2 screen) {
    goTutMoveShown = false;
    GamePlayController* gc = world().Find<GamePlayController>();
    if (!gc || !gc->dinoMe()) return;
    gc->CheckClickBonus(screen);
    steered = gc->dinoMe();
    steered->PlayAnimRun();
    padding = steered->gameObject()->transform().position() - GetPosInMap(screen);
}

void UIAttackPad::OnDrag(Vec2 screen) {
    GamePlayController* gc = world().Find<GamePlayController>();
    if (!gc || !gc->isPlaying || !steered) return;
    // With the dinosaur at x 3 and the press at x 1, `padding` is 2, so a finger at x 4 asks for x
    // 6.
    Vec3 target = GetPosInMap(screen) + padding;
    Vec3 clamped{Clamp(target.x, xBorder.x, xBorder.y), 0, Clamp(target.z, zBorder.x, zBorder.y)};
    steered->SetPosition(clamped);
    // Past an edge the offset follows the finger, so moving back moves the dinosaur at once.
    if (clamped.x != target.x || clamped.z != target.z)
        padding = steered->gameObject()->transform().position() - GetPosInMap(screen);
}

void UIAttackPad::OnPointerUp() {
    if (!steered) return;
    steered->PlayAnimIdle();
    steered = nullptr;
    padding = {};
}

void UIAttackPad::OnDisable() {
    // A disabled pad gets no lift event through Update, so the dinosaur is let go here.
    if (steered) OnPointerUp();
}

}  // namespace zavrik
