#include "screens/ShopAreaController.h"

#include <algorithm>

#include "anim/ModelLibrary.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace zavrik {

void ShopAreaController::Awake() {
    Graphic::Awake();
    raycastTarget = false;
}

void ShopAreaController::ShowDinoUnlock(int32_t id, const std::string& animName) {
    if (!model_ || shownId_ != id) {
        model_.reset();
        grey_ = false;
        shownId_ = id;
        auto* lib = world().Find<anim::ModelLibrary>();
        if (const anim::Model* m = lib ? lib->ForCharacter(id) : nullptr) {
            model_ = std::make_unique<anim::ModelInstance>(*m);
            model_->SetVariant(0);
        }
    }
    anim_ = animName;
    gameObject()->SetActive(true);
    if (!model_) return;
    model_->SetTimeScale(1);
    model_->SetGrey(grey_);
    model_->Play(animName, animName != "Die");
}

void ShopAreaController::SetGrayScale() {
    grey_ = true;
    if (model_) model_->SetGrey(true);
}

void ShopAreaController::ClearGrayScale() {
    grey_ = false;
    if (model_) model_->SetGrey(false);
}

void ShopAreaController::HideAll() {
    model_.reset();
    shownId_ = 0;
    grey_ = false;
    anim_.clear();
    gameObject()->SetActive(false);
}

void ShopAreaController::Update() {
    if (model_) model_->Update(time().unscaledDeltaTime);
}

void ShopAreaController::Populate(DrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!model_ || !rt || ctx.alpha <= 0) return;
    const auto corners = rt->GetWorldCorners();  // UI world space: pixels from the bottom-left, y up
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    const anim::Bounds& box = model_->model().reference;
    if (w <= 0 || h <= 0 || box.empty || box.Height() <= 0 || box.Width() <= 0) return;
    // The reference box fits the rectangle, feet on its bottom edge, facing right.
    const float ppu = std::min(h / box.Height(), w / box.Width());
    const float footX = (corners[0].x + corners[2].x) * 0.5f - (box.minX + box.Width() * 0.5f) * ppu;
    const float footY = ctx.screen.y - corners[0].y - (-box.minY) * ppu;
    model_->Draw(list, anim::Affine2::ModelToScreen({footX, footY}, ppu, false), ctx.layer, ctx.depth);
}

}  // namespace zavrik
