/*
 * Fills the front screen from the blind-box configuration and the player's profile, and registers
 * the layer classes of the whole feature. StartLayer collects the pack rows and collection cells
 * by name, ShowLayer fills both, and ReloadLayer refreshes them with the packs the rows already
 * hold. The number of rows and cells is fixed by the layout, so spare ones are hidden and packs
 * beyond the last row are not shown.
 */
#include "screens/LBlindBoxSelected.h"

#include "battle/GamePlayController.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LBlindBox.h"
#include "screens/LBlindBoxHelp.h"
#include "screens/LBlindBoxOver.h"
#include "screens/LBlindBoxPopup.h"
#include "screens/LBlindBoxWish.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {
namespace {

// The running game's configuration wins over the one stored in the world, the same choice the
// other blind-box screens make, so that they agree on packs and kinds.
const BlindBoxConfig& Config(World& world) {
    GamePlayController* gc = screens::Run();
    return gc && gc->_dataBlindBox ? *gc->_dataBlindBox : world.Get<BlindBoxConfig>();
}

}  // namespace

void LBlindBoxSelected::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    // The search stops at the first missing number, so the names must run from 0 without a gap.
    // The cells below follow the same rule.
    for (size_t i = 0;; ++i) {
        GameObject* g = gameObject()->FindDeep("pack" + std::to_string(i));
        if (!g) break;
        auto* row = g->AddComponent<UIBlindBox>();
        row->Bind();
        uiItems.push_back(row);
    }
    for (size_t i = 0;; ++i) {
        GameObject* g = gameObject()->FindDeep("collected" + std::to_string(i));
        if (!g) break;
        auto* cell = g->AddComponent<UILBlindBox>();
        cell->Bind();
        uiItemCollecteds.push_back(cell);
    }
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    Bind<Button>("btHelp")->onClick.AddListener([this] { BtHelpClickListener(); });
}

void LBlindBoxSelected::ShowLayer() {
    NimbLayer::ShowLayer();
    const BlindBoxConfig& data = Config(world());
    for (size_t i = 0; i < uiItems.size(); ++i) {
        uiItems[i]->gameObject()->SetActive(i < data.buyConfig.size());
        if (i < data.buyConfig.size()) uiItems[i]->Init(data.buyConfig[i]);
    }
    LoadCollectedItems();
}

void LBlindBoxSelected::ReloadLayer() {
    NimbLayer::ReloadLayer();
    LoadCollectedItems();
    // Today's advertisement plays may have changed under the screens above.
    for (UIBlindBox* row : uiItems)
        if (row->gameObject()->activeSelf()) row->Init(row->config);
}

// The position i counts every cell, including those with their own configId: if only cell 0 has
// one, cell 1 takes wishConfig[1], not wishConfig[0]. Without a profile the owned count is 0.
void LBlindBoxSelected::LoadCollectedItems() {
    const BlindBoxConfig& data = Config(world());
    const DatabaseController* db = screens::Profile();
    for (size_t i = 0; i < uiItemCollecteds.size(); ++i) {
        UILBlindBox* cell = uiItemCollecteds[i];
        // A cell shows the kind it was authored for; cells without one take the kinds in order.
        const BlindBoxWishConfig* kind = cell->configId               ? data.FindKind(cell->configId)
                                         : i < data.wishConfig.size() ? &data.wishConfig[i]
                                                                      : nullptr;
        // Reached by an id the configuration lacks, or by a cell past the end of wishConfig.
        if (!kind) {
            cell->gameObject()->SetActive(false);
            continue;
        }
        cell->InitCollected(*kind, db ? db->GetBlindBoxByID(kind->id) : 0);
    }
}

void LBlindBoxSelected::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LBlindBoxSelected_BtClose");
    Close();
}

void LBlindBoxSelected::BtHelpClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (NimbLayerController* lc = NimbLayerController::Instance()) lc->ShowLayer("LBlindBoxHelp");
}

// The names must match the strings passed to ShowLayer, such as "LBlindBox" in the wish screen.
void RegisterBlindBoxScreens() {
    RegisterLayerClass<LBlindBoxSelected>("LBlindBoxSelected");
    RegisterLayerClass<LBlindBoxWish>("LBlindBoxWish");
    RegisterLayerClass<LBlindBox>("LBlindBox");
    RegisterLayerClass<LBlindBoxPopup>("LBlindBoxPopup");
    RegisterLayerClass<LBlindBoxOver>("LBlindBoxOver");
    RegisterLayerClass<LBlindBoxHelp>("LBlindBoxHelp");
}

}  // namespace zavrik
