#include "screens/UILMainMenuCharRun.h"

#include <algorithm>

#include "anim/ModelLibrary.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace zavrik {

void UILMainMenuCharRun::Awake() {
    Graphic::Awake();
    raycastTarget = false;
}

void UILMainMenuCharRun::LoadModel() {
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
    if (model_) model_->Update(time().unscaledDeltaTime);
}

void UILMainMenuCharRun::Populate(DrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!model_ || !rt || ctx.alpha <= 0) return;
    const auto corners = rt->GetWorldCorners();  // UI world space: pixels from the bottom-left, y up
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    const anim::Bounds& box = model_->model().reference;
    if (w <= 0 || h <= 0 || box.empty || box.Height() <= 0 || box.Width() <= 0) return;
    // The model's reference box fits the rectangle, feet on its bottom edge; the art faces right and
    // is mirrored for a parade that runs to the left.
    const float ppu = std::min(h / box.Height(), w / box.Width());
    const float footX = (corners[0].x + corners[2].x) * 0.5f;
    const float footY = ctx.screen.y - corners[0].y - (-box.minY) * ppu;
    const bool towardLeft = pointEnd.x < pointStart.x;
    model_->Draw(list, anim::Affine2::ModelToScreen({footX, footY}, ppu, towardLeft), ctx.layer, ctx.depth);
}

}  // namespace zavrik
