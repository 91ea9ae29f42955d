/*
 * Offers a jump to a higher level and ends in Finish, with true for a jump paid by advertisement
 * or gold and false for a refusal. ShowLayer takes the waiting prompt and Init derives the price
 * and texts from it. Both payment handlers depend on the values Init stored.
 */
#include "screens/LBreakthrough.h"

#include <fmt/format.h>

#include "battle/GameConfig.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LBreakthrough::StartLayer() {
    RunPopup::StartLayer();
    txtLevel = Bind<Text>("txtLevel");
    txtGoldPrice = Bind<Text>("txtGoldPrice");
    imgDino = Bind<Image>("imgDino");
    Bind<Button>("btOk")->onClick.AddListener([this] { BtOkClickListener(); });
    Bind<Button>("btGold")->onClick.AddListener([this] { BtGoldClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LBreakthrough::ShowLayer() {
    RunPopup::ShowLayer();
    screens::PlaySfx("sfx_dinoup");
    if (const RunPrompt* p = TakePrompt()) Init(p->level, p->levelMax, nullptr);
}

void LBreakthrough::Init(int32_t levelCur, int32_t max, std::function<void(bool)> callback) {
    if (callback) onCallback = std::move(callback);
    levelMax = max;
    // The price follows the target level, not the number of levels gained: a jump from 5 to 8
    // costs 8 times the rate.
    goldPrice = double(GameConfig::GOLD_BREAKTHROUGH_RATE) * max;
    txtLevel->SetText(fmt::format("LV.{}  ->  LV.{}", levelCur, max));
    txtGoldPrice->SetText(fmt::format("{:.0f}", goldPrice));
    imgDino->SetSprite(screens::AvatarSpriteForLevel(max));
}

void LBreakthrough::BtOkClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowRewarded("UI_LBreakthrough_BtOk", {std::string("level_breakthrough"), levelMax}, [this] {
        Finish(true);
        screens::LogEvent("ad_breakthrough");
    });
}

void LBreakthrough::BtGoldClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    DatabaseController* db = screens::Profile();
    // Gold equal to the price is enough. A missing profile gets the same message, and the popup
    // stays open for another choice.
    if (!db || db->_user.gold < goldPrice) {
        screens::ToastError(screens::kNotEnoughGold);
        return;
    }
    // The gold is taken before Finish reports success, so the jump is not granted ahead of its
    // payment.
    db->UpdateGold(-goldPrice);
    Finish(true);
    screens::LogEvent("gold_breakthrough");
}

void LBreakthrough::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LBreakthrough_BtNoThank");
    Finish(false);
}

}  // namespace zavrik
