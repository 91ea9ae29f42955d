/*
 * Fills the summary from a pool of cells and lets timers reveal them. ShowReward places every cell
 * at once but transparent, then gives each a delayed call tied to its own object and gives the
 * close button one of its own. Because the timers belong to those objects, HideCells can stop a
 * cell's pending reveal before the cell is reused.
 */
#include "screens/LReward.h"

#include "engine/Tween.h"
#include "screens/ScreenActions.h"
#include "ui/Text.h"

namespace zavrik {

void LReward::StartLayer() {
    NimbLayer::StartLayer();
    btClose = Bind<Button>("btClose");
    goClose = BindObject("goClose");
    goRewardTemplate = BindObject("goRewardTemplate");
    goRewardContent = BindObject("goRewardContent");
    goRewardTemplate->SetActive(false);
    btClose->onClick.AddListener([this] { BtCloseClick(); });
    for (const char* name : {"txtTitle", "txtClose"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LReward::ShowLayer() {
    NimbLayer::ShowLayer();
}

void LReward::EnableLayer() {
    NimbLayer::EnableLayer();
}

void LReward::ReloadLayer() {
    NimbLayer::ReloadLayer();
}

void LReward::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LReward::HideLayer() {
    NimbLayer::HideLayer();
    HideCells();
}

void LReward::ShowReward(const std::vector<RewardData>& rewards, bool ads) {
    if (!btClose) return;  // not yet started: the controller could not build the screen
    showAds = ads;
    // Closing is blocked until the last timer below has run.
    btClose->SetInteractable(false);
    goClose->SetActive(false);
    HideCells();
    TweenEngine& tweens = world().tweens();
    // Unscaled: the summary may open over a paused run and must still reveal and close.
    for (size_t k = 0; k < rewards.size(); ++k) {
        CellReward* cell = TakeCell();
        cell->gameObject()->transform().SetLocalPosition(CellPosition(k, rewards.size()));
        cell->canvasGroup->alpha = 0;
        cell->Load(rewards[k]);
        tweens
            .DelayedCall(cell->gameObject(), float(k + 1) * kRevealStep,
                         [cell] {
                             cell->canvasGroup->alpha = 1;
                             cell->PlayAppear();
                         })
            .SetIgnoreTimeScale();
    }
    // A timer left from an earlier call would bring the close button up too early.
    tweens.Cancel(goClose);
    tweens
        .DelayedCall(goClose, float(rewards.size()) * kRevealStep + kCloseDelay,
                     [this] {
                         btClose->SetInteractable(true);
                         goClose->SetActive(true);
                     })
        .SetIgnoreTimeScale();
}

// Needs k < n. For n = 5 there are two rows and the last holds two cells: k = 3 and k = 4 get x =
// -92.5 and 92.5 at y = -225, while k = 0 gets x = -185 at y = 0.
Vec3 LReward::CellPosition(size_t k, size_t n) {
    const size_t row = k / kCellsPerRow;
    const size_t rows = (n + kCellsPerRow - 1) / kCellsPerRow;
    const size_t inRow = row + 1 < rows ? kCellsPerRow : n - row * kCellsPerRow;
    const float x = (float(k % kCellsPerRow) - float(inRow - 1) / 2) * kCellSpacing.x;
    return {x, -float(row) * kCellSpacing.y, 0};
}

// Inactive means free, so a taken cell must be active before the next call or two rewards would
// share it.
CellReward* LReward::TakeCell() {
    for (CellReward* c : uiItems)
        if (!c->gameObject()->activeSelf()) return c;
    GameObject* g = GameObject::Instantiate(*goRewardTemplate, goRewardContent);
    auto* cell = g->GetComponent<CellReward>();
    if (!cell) cell = g->AddComponent<CellReward>();
    cell->Bind();
    uiItems.push_back(cell);
    return cell;
}

void LReward::HideCells() {
    TweenEngine& tweens = world().tweens();
    for (CellReward* c : uiItems) {
        // Otherwise a reveal still pending from the last showing would fire on a cell that now
        // holds another reward.
        tweens.Cancel(c->gameObject());
        c->gameObject()->SetActive(false);
    }
}

void LReward::BtCloseClick() {
    screens::PlaySfx("sfx_buttonclick");
    if (showAds) screens::ShowInterstitial("UI_LReward_Close");
    Close();
}

}  // namespace zavrik
