/*
 * Lets the player pick the wished kind and then starts the board with it. Init lays out the rows
 * for a pack and clears the choice, SetSelect records the picked row and unlocks the start button,
 * and BtSelectClickListener passes pack and wish on to LBlindBox. Init has to follow each opening,
 * because HideLayer switches the scroll off and only Init switches it on again.
 */
#include "screens/LBlindBoxWish.h"

#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "screens/LBlindBox.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/RectTransform.h"

namespace zavrik {

void LBlindBoxWish::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    goContent = BindObject("goContent");
    goRowTemplate = BindObject("goRowTemplate");
    scroll = Bind<ScrollRect>("scroll");
    btSelect = Bind<Button>("btSelect");
    goRowTemplate->SetActive(false);
    btSelect->onClick.AddListener([this] { BtSelectClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

// Makes rows up to the index and places each once, so later changes to columns or cellSize do not
// move existing rows.
UILBlindBoxWish* LBlindBoxWish::RowAt(size_t index) {
    while (uiItems.size() <= index) {
        GameObject* g = GameObject::Instantiate(*goRowTemplate, goContent);
        g->name = "wish" + std::to_string(uiItems.size());
        auto* row = g->AddComponent<UILBlindBoxWish>();
        row->Bind();
        const int32_t cols = std::max(columns, 1), i = int32_t(uiItems.size());
        const float x = (float(i % cols) - float(cols - 1) / 2) * cellSize.x;
        const float y = -(float(i / cols) + 0.5f) * cellSize.y;
        g->GetComponent<RectTransform>()->SetAnchoredPosition({x, y});
        uiItems.push_back(row);
    }
    return uiItems[index];
}

void LBlindBoxWish::Init(const BuyBlindBoxConfig& pack) {
    config = pack;
    selectItem = nullptr;
    btSelect->SetInteractable(false);
    GamePlayController* gc = screens::Run();
    const BlindBoxConfig& data = gc && gc->_dataBlindBox ? *gc->_dataBlindBox : world().Get<BlindBoxConfig>();
    const std::vector<const BlindBoxWishConfig*> kinds = data.GetListSelect();
    for (size_t i = 0; i < kinds.size(); ++i) {
        UILBlindBoxWish* row = RowAt(i);
        row->Init(this, *kinds[i]);
        row->gameObject()->SetActive(true);
    }
    // Rows left from a longer list are hidden, not destroyed.
    for (size_t i = kinds.size(); i < uiItems.size(); ++i) uiItems[i]->gameObject()->SetActive(false);
    // The line count is rounded up: 9 kinds in 4 columns give (9 + 3) / 4 = 3 lines, 510 high.
    const int32_t cols = std::max(columns, 1);
    if (auto* content = goContent->GetComponent<RectTransform>())
        content->SetSizeWithCurrentAnchors(1, float((int32_t(kinds.size()) + cols - 1) / cols) * cellSize.y);
    scroll->SetEnabled(true);
}

// A null row clears the choice and locks the start button.
void LBlindBoxWish::SetSelect(UILBlindBoxWish* row) {
    selectItem = row;
    for (UILBlindBoxWish* r : uiItems) r->SetSelected(r == row);
    btSelect->SetInteractable(row != nullptr);
}

void LBlindBoxWish::BtSelectClickListener() {
    if (!selectItem || !selectItem->config) return;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LBlindBoxWish_BtStart");
    const BlindBoxWishConfig* wish = selectItem->config;  // lives in the configuration
    // Pack and wish are taken before Close, so the board does not depend on this screen's state
    // afterwards.
    const BuyBlindBoxConfig pack = config;
    Close();
    HapticController::Of(world()).VibrateOne();
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* board = lc->ShowLayer<LBlindBox>("LBlindBox")) board->Init(pack, *wish);
}

void LBlindBoxWish::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void LBlindBoxWish::HideLayer() {
    NimbLayer::HideLayer();
    scroll->SetEnabled(false);
}

}  // namespace zavrik
