/*
 * Fills one reward cell and plays its entrance. Bind has to run before Load, which skips the icon
 * or the quantity when its widget was not found.
 */
#include "screens/CellReward.h"

#include <string>

#include "engine/Tween.h"
#include "engine/World.h"
#include "screens/ScreenActions.h"

namespace zavrik {

namespace {
constexpr float kAppearSeconds = 0.25f;
}  // namespace

void CellReward::Bind() {
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<CanvasGroup>();
    if (GameObject* g = gameObject()->FindDeep("imgIcon")) imgIcon = g->GetComponent<Image>();
    if (GameObject* g = gameObject()->FindDeep("txtQuantity")) txtQuantity = g->GetComponent<Text>();
}

void CellReward::Load(const RewardData& reward) {
    Load(reward.type, reward.quantity);
}

void CellReward::Load(BonusType type, int32_t quantity) {
    if (txtQuantity) txtQuantity->SetText(std::to_string(quantity));
    if (imgIcon) {
        imgIcon->SetSprite(screens::BonusSprite(type));
        // The size comes from the sprite, so it is set after the sprite.
        imgIcon->SetNativeSize();
    }
    gameObject()->SetActive(true);
}

void CellReward::PlayAppear() {
    TweenEngine& tweens = world().tweens();
    // A tween still running on this object would fight the new one over the scale.
    tweens.Cancel(gameObject());
    gameObject()->transform().SetLocalScale({0.3f, 0.3f, 1});
    // OutBack overshoots full size before settling, and ignoring the time scale lets the cell
    // appear while the game is paused.
    tweens.Scale(gameObject(), {1, 1, 1}, kAppearSeconds).SetEase(Ease::OutBack).SetIgnoreTimeScale();
}

}  // namespace zavrik
