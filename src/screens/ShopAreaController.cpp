/*
 * Owns one animated model and draws it inside this widget's rectangle. ShowDinoUnlock chooses the
 * character and animation, Update advances the model and Populate draws it. The grey flag is kept
 * beside the model and applied again at each show, but a change of character clears it, so
 * SetGrayScale has to follow ShowDinoUnlock.
 */
#include "screens/ShopAreaController.h"

#include <algorithm>

#include "anim/ModelLibrary.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "screens/ModelInRect.h"

namespace zavrik {

void ShopAreaController::Awake() {
    Graphic::Awake();
    raycastTarget = false;
}

void ShopAreaController::ShowDinoUnlock(int32_t id, const std::string& animName) {
    // The missing-model test makes a character whose model was not found be looked up again on the
    // next call, even with the same id.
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
    // Unscaled time keeps the animation moving while the game's time scale is 0.
    if (model_) model_->Update(time().unscaledDeltaTime);
}

void ShopAreaController::Populate(DrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!model_ || !rt || ctx.alpha <= 0) return;
    screens::DrawModelInRect(*model_, *rt, list, ctx, true, false);
}

}  // namespace zavrik
