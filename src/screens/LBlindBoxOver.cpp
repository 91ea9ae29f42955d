/*
 * Turns the finished tally into the results screen and pays its gold at most once. Init computes
 * the results, fills the cells and hands the figures to the profile straight away, so the
 * collection does not depend on which button ends the screen. The buttons share paid_: home and
 * double do nothing once it is set, and close sets it without paying.
 */
#include "screens/LBlindBoxOver.h"

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "battle/Pickups.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "screens/BlindBoxRules.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {

void LBlindBoxOver::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    txtTotal = Bind<Text>("txtTotal");
    txtGold = Bind<Text>("txtGold");
    imgIcon = BindObject("imgIcon");
    // Cells are found by consecutive names, so a gap ends the search: with item0, item1 and item3
    // only two are used.
    for (size_t i = 0;; ++i) {
        GameObject* g = gameObject()->FindDeep("item" + std::to_string(i));
        if (!g) break;
        auto* cell = g->AddComponent<UILBlindBox>();
        cell->Bind();
        uiItems.push_back(cell);
    }
    Bind<Button>("btHome")->onClick.AddListener([this] { BtHomeClickListener(); });
    Bind<Button>("btX2")->onClick.AddListener([this] { BtX2ClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LBlindBoxOver::Init(const std::vector<BlindBoxCount>& data, int32_t idSelect) {
    paid_ = false;
    GamePlayController* gc = screens::Run();
    const BlindBoxConfig& config =
        gc && gc->_dataBlindBox ? *gc->_dataBlindBox : world().Get<BlindBoxConfig>();
    const BlindBoxResults r = ComputeBlindBoxResults(config, data, idSelect);
    gold = double(r.gold);
    for (UILBlindBox* cell : uiItems) cell->gameObject()->SetActive(false);
    // The special kinds first (one cell each: a configuration may have several), then the wish,
    // then the others while cells remain; kinds beyond the last cell are paid but not shown.
    const std::vector<const BlindBoxCount*> cells = r.Cells();
    // The wish is recognised by address, not by id. A kind the configuration does not know leaves
    // its cell hidden.
    for (size_t i = 0; i < cells.size() && i < uiItems.size(); ++i)
        if (const BlindBoxWishConfig* kind = config.FindKind(cells[i]->id))
            uiItems[i]->InitGameOver(*kind, cells[i] == r.wish, cells[i]->count);
    txtGold->SetText(fmt::format("{:.0f}", gold));
    txtTotal->SetText(fmt::format("{} {}", screens::Tr("Total:"), r.total));
    if (DatabaseController* db = screens::Profile()) db->UpdateBlindBoxData(r.sorted);
}

// Does not test paid_ itself, so callers must. The gold is credited whether or not a running game
// can show the flying icons.
void LBlindBoxOver::Pay(double amount, int32_t icons) {
    paid_ = true;
    HapticController::Of(world()).VibrateOne();
    if (DatabaseController* db = screens::Profile()) db->UpdateGold(amount);
    if (GamePlayController* gc = screens::Run())
        if (FlyItemController* fly = gc->flyItems())
            fly->FlyGold(imgIcon->GetComponent<RectTransform>()->ScreenCenter(), icons, nullptr);
}

void LBlindBoxOver::BtHomeClickListener() {
    if (paid_) return;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LBlindBoxOver_BtHome");
    if (gold > 0) Pay(gold, kHomeIcons);
    // Pay is skipped when there is no gold, so the flag is set here as well.
    paid_ = true;
    Close();
}

void LBlindBoxOver::BtX2ClickListener() {
    if (paid_) return;
    // With nothing to double, the button acts as home and asks for no advertisement.
    if (gold <= 0) {
        BtHomeClickListener();
        return;
    }
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowRewarded("LBlindBoxOver_x2", {"blindbox_x2gold"}, [this] {
        // The reward may arrive after another button has ended the screen, so the flag is tested
        // again. Gold of 150 pays 300 here.
        if (paid_) return;
        Pay(gold * 2, kDoubleIcons);
        Close();
        screens::LogEvent("ad_x2gold_blindbox");
    });
}

void LBlindBoxOver::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    paid_ = true;
    Close();
}

}  // namespace zavrik
