/*
 * Turns the seconds spent away into gold and pays it once, either plain or multiplied after an
 * advertisement. ShowLayer takes the time from the pending prompt or else from the profile, and
 * Init derives the texts, the bar and both amounts from it. The two collect buttons meet in Pay,
 * where paid_ blocks a second payment until the next ShowLayer.
 */
#include "screens/LOfflineReward.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "framework/FrameworkTemplates.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "screens/ScreenActions.h"
#include "screens/TimedRewardAds.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
using nlohmann::json;

std::string LOfflineReward::FormatHours(double hours) {
    // Rounding to tenths before choosing the format keeps a trailing ".0" away: 1.97 becomes 20
    // tenths and prints "2", while 1.46 becomes 15 and prints "1.5".
    const double tenths = std::round(hours * 10);
    if (std::fmod(tenths, 10) == 0) return fmt::format("{:.0f}", tenths / 10);
    return fmt::format("{:.1f}", tenths / 10);
}

void LOfflineReward::StartLayer() {
    RunPopup::StartLayer();
    txtMoney = Bind<Text>("txtMoney");
    txtAdBonus = Bind<Text>("txtAdBonus");
    goLoadingAd = BindObject("goLoadingAd");
    goIcon = BindObject("goIcon");
    txtTime = Bind<Text>("txtTime");
    imgProgress = Bind<Image>("imgProgress");
    Bind<Button>("btCollect")->onClick.AddListener([this] { BtCollectClickListener(); });
    Bind<Button>("btCollectAd")->onClick.AddListener([this] { BtCollectAdClickListener(); });
    for (const char* name : {"txtTitle", "txtDesc", "txtCollect"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LOfflineReward::ShowLayer() {
    RunPopup::ShowLayer();
    paid_ = false;
    const RunPrompt* p = TakePrompt();
    double seconds = 0;
    // The prompt's time wins; the profile is asked only when no prompt is waiting.
    if (p) {
        seconds = p->seconds;
    } else if (DatabaseController* db = screens::Profile()) {
        seconds = db->GetOfflineSeconds();
    }
    Init(float(seconds));
}

void LOfflineReward::EnableLayer() {
    RunPopup::EnableLayer();
}

void LOfflineReward::ReloadLayer() {
    RunPopup::ReloadLayer();
}

void LOfflineReward::DisableLayer() {
    RunPopup::DisableLayer();
}

void LOfflineReward::HideLayer() {
    RunPopup::HideLayer();
    // The next time away is counted from now.
    if (DatabaseController* db = screens::Profile()) db->UpdateLogoutTime();
}

void LOfflineReward::Init(float second) {
    // A clock set back before the last sign-out reads as no time away: never a negative reward.
    const double away = std::isfinite(second) ? std::max(0.0, double(second)) : 0.0;
    txtAdBonus->SetText("X" + fmt::format("{:.0f}", kOfflineAd));
    // Replaces a zero or negative period with one second, so the divisions below stay defined.
    const double full = secondMax > 0 ? secondMax : 1;
    const double hMax = full / 3600;
    const double h = std::min(away / 3600, hMax);
    txtTime->SetText(FormatHours(h) + "h/" + FormatHours(hMax) + "h");
    imgProgress->SetFillAmount(float(h / hMax));
    // With the default amounts, 7200 s away gives "2h/8h", a bar at 0.25, 250 gold and a bonus of
    // 750. Only the bonus is floored; money is rounded just for its text.
    money = std::min(full, away) / full * goldMax;
    moneyBonus = std::floor(money * kOfflineAd);
    txtMoney->SetText(fmt::format("{:.0f}", money));
    goLoadingAd->SetActive(!Tovra::TovraAdsSdk::IsRewardedReady());
}

void LOfflineReward::Update() {
    // Works in one direction: once hidden, the loading mark returns only through Init.
    if (goLoadingAd && goLoadingAd->activeSelf() && Tovra::TovraAdsSdk::IsRewardedReady())
        goLoadingAd->SetActive(false);
}

void LOfflineReward::BtCollectClickListener() {
    if (paid_) return;
    screens::PlaySfx("sfx_buttonclick");
    Pay(money, kCollectIcons, "collect_offline_reward");
}

void LOfflineReward::BtCollectAdClickListener() {
    if (paid_) return;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowTimedRewarded("LOfflineReeward_BtBonus", [this] {
        // Checked again because the plain collect button may have paid between the tap and this
        // callback. paid_ is not set at the tap, so that button keeps working meanwhile.
        if (paid_) return;
        Pay(moneyBonus, kCollectAdIcons, "ad_offline_reward");
    });
}

void LOfflineReward::Pay(double gold, int icons, const char* event) {
    paid_ = true;
    // The icon's position is read while the screen is still open, before Finish.
    const Vec2 start = goIcon->GetComponent<RectTransform>()->ScreenCenter();
    Finish(true);
    if (DatabaseController* db = screens::Profile()) db->UpdateGold(gold);
    // The flying icons are decoration with a fixed count; the gold is already credited, so a
    // missing run costs only the animation.
    if (GamePlayController* gc = screens::Run())
        if (FlyItemController* fly = gc->flyItems()) fly->FlyGold(start, icons, nullptr);
    screens::LogEvent(event);
}

void RegisterOfflineReward() {
    RegisterLayerClass<LOfflineReward>("LOfflineReward",
                                       [](LOfflineReward& l, const json& j, TemplateContext& ctx) {
                                           // A key absent from the template keeps the field's
                                           // current value, which is the class default.
                                           l.goldMax = ctx.Float(j, "goldMax", l.goldMax);
                                           l.kOfflineAd = ctx.Float(j, "kOfflineAd", l.kOfflineAd);
                                           l.secondMax = ctx.Float(j, "secondMax", l.secondMax);
                                       });
}

}  // namespace zavrik
