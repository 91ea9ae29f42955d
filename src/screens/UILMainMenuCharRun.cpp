/*
 * Runs an animated model across the menu in repeated laps. Init() loads the model and starts the
 * first lap; when a lap's tween completes, Move() puts the runner back and starts the next, until
 * StopMovement() cancels it. Update() advances the animation and Populate() draws it at the
 * position the tween has reached.
 */
#include "screens/UILMainMenuCharRun.h"

#include <algorithm>

#include "anim/ModelLibrary.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "screens/ModelInRect.h"

namespace zavrik {

void UILMainMenuCharRun::Awake() {
    Graphic::Awake();
    raycastTarget = false;
}

void UILMainMenuCharRun::LoadModel() {
    // The same entry keeps its loaded model across calls to Init(). If no model was found,
    // `model_` is null and the next call tries again.
    if (model_ && modelEntry_ == entry) return;
    model_.reset();
    modelEntry_ = entry;
    auto* lib = world().Find<anim::ModelLibrary>();
    const anim::Model* m = !lib ? nullptr : entry == 0 ? lib->Boss() : lib->ForCharacter(1000 + entry);
    if (!m) return;
    model_ = std::make_unique<anim::ModelInstance>(*m);
    model_->Play("Run", true);
}

void UILMainMenuCharRun::Init(Vec3 start, Vec3 end, float delay, float delayEndSeconds) {
    LoadModel();
    // Drops a lap still in progress, so that two tweens never move the runner at once.
    world().tweens().Cancel(gameObject());
    pointStart = start;
    pointEnd = end;
    delayEnd = delayEndSeconds;
    gameObject()->transform().SetLocalPosition(pointStart);
    gameObject()->SetActive(true);
    Run(delay);
}

void UILMainMenuCharRun::Move() {
    world().tweens().Cancel(gameObject());
    gameObject()->transform().SetLocalPosition(pointStart);
    Run(delayEnd);
}

void UILMainMenuCharRun::Run(float delay) {
    // Only x is taken from the end point; y and z stay as they were at the start.
    Vec3 to = gameObject()->transform().localPosition();
    to.x = pointEnd.x;
    world()
        .tweens()
        .MoveLocal(gameObject(), to, kLapSeconds)
        .SetDelay(delay)
        .SetIgnoreTimeScale()
        .SetOnComplete([this] { Move(); });
}

void UILMainMenuCharRun::StopMovement() {
    world().tweens().Cancel(gameObject());
    gameObject()->SetActive(false);
}

void UILMainMenuCharRun::Update() {
    // Unscaled time matches the tween's SetIgnoreTimeScale(), so legs and movement keep the same
    // pace when the game's time scale changes.
    if (model_) model_->Update(time().unscaledDeltaTime);
}

void UILMainMenuCharRun::Populate(DrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!model_ || !rt || ctx.alpha <= 0) return;
    // The art faces right; a parade running to the left is mirrored.
    screens::DrawModelInRect(*model_, *rt, list, ctx, false, pointEnd.x < pointStart.x);
}

}  // namespace zavrik
