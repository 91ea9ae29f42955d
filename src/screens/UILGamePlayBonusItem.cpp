/*
 * Shows one bonus with its stored count or an advertisement badge, and applies it to the current
 * run when tapped. ShowBonus() copies the count from the profile into `countStorage`, and the tap
 * handler branches on that copy: above zero it spends one item at once, otherwise the bonus is
 * applied from the rewarded advertisement's callback. Both paths end in EatBonus() on the running
 * game.
 */
#include "screens/UILGamePlayBonusItem.h"

#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LGamePlay.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void UILGamePlayBonusItem::Bind() {
    GameObject* g = gameObject();
    // These lookups are used without a null test, so the slot's object must contain each named
    // child and carry a Button itself.
    imgBonus = g->FindDeep("imgBonus")->GetComponent<Image>();
    goBonusX2 = g->FindDeep("goBonusX2");
    goAds = g->FindDeep("goAds");
    txtCount = g->FindDeep("txtCount")->GetComponent<Text>();
    g->GetComponent<Button>()->onClick.AddListener([this] { BtBonusClickListener(); });
}

void UILGamePlayBonusItem::ShowBonus(const DataBonusRate& bonus) {
    // Only the address is kept, so the record must outlive the time the slot shows it and any
    // advertisement started from it.
    dataBonus = &bonus;
    imgBonus->SetSprite(screens::BonusSprite(bonus.bonusType));
    goBonusX2->SetActive(bonus.bonusType == BonusType::EXP_X2);
    DatabaseController* db = screens::Profile();
    countStorage = db ? db->GetItemCount(bonus.bonusType) : 0;
    if (countStorage <= 0) {
        txtCount->gameObject()->SetActive(false);
        goAds->SetActive(true);
    } else {
        txtCount->SetText("x" + std::to_string(countStorage));
        txtCount->gameObject()->SetActive(true);
        goAds->SetActive(false);
    }
    gameObject()->SetActive(true);
}

void UILGamePlayBonusItem::HideBonus() {
    dataBonus = nullptr;
    gameObject()->SetActive(false);
}

void UILGamePlayBonusItem::BtBonusClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!dataBonus) return;
    // A local copy, because HideBonus() clears `dataBonus` and the steps below, including the
    // later callback, still need the record.
    const DataBonusRate* bonus = dataBonus;
    const std::string name = screens::BonusName(bonus->bonusType);
    auto openScreen = [] {
        NimbLayerController* lc = NimbLayerController::Instance();
        return lc ? lc->GetLayer<LGamePlay>() : nullptr;
    };
    if (countStorage <= 0) {
        screens::ShowRewarded("UI_LGamePlay_BonusItem", {std::string("bonus_type"), name},
                              [this, bonus, name, openScreen] {
                                  if (LGamePlay* screen = openScreen()) screen->RemoveBonusAd(this);
                                  if (GamePlayController* gc = screens::Run()) gc->EatBonus(*bonus);
                                  screens::LogEvent("ad_bonus_gameplay_" + name);
                              });
        return;
    }
    if (DatabaseController* db = screens::Profile()) db->ItemUpdate(bonus->bonusType, -1);
    // Keeps the local count in step with the profile without reading it again: 3 becomes "x2",
    // while 1 becomes 0 and switches the slot to the advertisement badge.
    --countStorage;
    if (countStorage <= 0) {
        txtCount->gameObject()->SetActive(false);
        goAds->SetActive(true);
        if (LGamePlay* screen = openScreen()) screen->RemoveBonusAd(this);
    } else {
        txtCount->SetText("x" + std::to_string(countStorage));
    }
    if (GamePlayController* gc = screens::Run()) gc->EatBonus(*bonus);
    screens::LogEvent("use_bonus_gameplay_" + name);
}

}  // namespace zavrik
