/*
 * Puts one bonus on a popup and reports the choice through Finish: true once the rewarded
 * advertisement pays out, false on refusal. ShowLayer hands the waiting prompt to Init, and until
 * Init has stored a bonus the OK button only clicks.
 */
#include "screens/LBonusSelect.h"

#include "battle/data/GamePlayData.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LBonusSelect::StartLayer() {
    RunPopup::StartLayer();
    imgBonus = Bind<Image>("imgBonus");
    txtDesc = Bind<Text>("txtDesc");
    Bind<Button>("btOk")->onClick.AddListener([this] { BtOkClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LBonusSelect::ShowLayer() {
    RunPopup::ShowLayer();
    if (const RunPrompt* p = TakePrompt(); p && p->bonus) Init(*p->bonus, nullptr);
}

void LBonusSelect::Init(const DataBonusRate& bonus, std::function<void(bool)> callback) {
    // A null callback keeps the one already set, which ShowLayer relies on.
    if (callback) onCallback = std::move(callback);
    // Only the address is kept, so the bonus must outlive this popup's use of it.
    dataBonus = &bonus;
    txtDesc->SetText(screens::Tr(bonus.GetDesc()));
    imgBonus->SetSprite(screens::BonusSprite(bonus.bonusType));
}

void LBonusSelect::BtOkClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!dataBonus) return;
    // Copied into the callback, so logging after Finish does not read dataBonus again.
    const std::string name = screens::BonusName(dataBonus->bonusType);
    screens::ShowRewarded("UI_LBonusSelect_BtOk", {std::string("bonus_type"), name}, [this, name] {
        Finish(true);
        screens::LogEvent("ad_bonus_" + name);
    });
}

void LBonusSelect::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LBonusSelect_BtNoThank");
    Finish(false);
}

}  // namespace zavrik
