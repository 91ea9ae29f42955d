/*
 * Fills one row of the login reward from its day record and the profile, and pays it on a tap.
 * Bind() must run first, as Init() writes only to the widgets it found. Init() ends in
 * IsRewardToday(), which compares the row's day with the login count and may put this row in the
 * owning screen's `uiDaily`. The tap handler pays only while that pointer is this row.
 */
#include "screens/UILDaily.h"

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "profile/DatabaseController.h"
#include "screens/LDailyReward.h"
#include "screens/ScreenActions.h"
#include "ui/RectTransform.h"

namespace zavrik {

void UILDaily::Bind() {
    if (GameObject* g = gameObject()->FindDeep("txtTitle")) txtTitle = g->GetComponent<Text>();
    if (GameObject* g = gameObject()->FindDeep("txtCount")) txtCount = g->GetComponent<Text>();
    if (GameObject* g = gameObject()->FindDeep("imgIcon")) imgIcon = g->GetComponent<Image>();
    gSuccess = gameObject()->FindDeep("gSuccess");
    gRecieved = gameObject()->FindDeep("gRecieved");
    // Keeps the title colour found at bind time, which Init() puts back on each fill.
    if (txtTitle) color = txtTitle->color;
}

void UILDaily::Init(const DataDailyReward& day, LDailyReward* owner) {
    data = day;
    layer = owner;
    if (txtTitle) {
        txtTitle->SetText(screens::Tr("Day") + " " + std::to_string(data.id));
        txtTitle->color = color;
    }
    if (data.reward != 0) {
        if (imgIcon) imgIcon->SetSprite(screens::AvatarSprite(data.reward));
        if (txtCount) txtCount->SetText(screens::Tr("New character"));
    } else {
        if (imgIcon) imgIcon->SetSprite("ui/coin_stack");
        if (txtCount) txtCount->SetText(fmt::format("{}", data.count));
    }
    IsRewardToday();
}

void UILDaily::IsRewardToday() {
    DatabaseController* db = screens::Profile();
    if (!db) return;
    const double days = db->GetLoginDays();
    const double claimed = db->GetQuestInfo(DatabaseController::kCounterLogin).count;
    // With a login count of 2, days 1 and 2 are received. Day 3 fails this test but passes
    // `claimed + 1` below, which lights gSuccess alone.
    const bool received = data.id <= claimed;
    if (gSuccess) gSuccess->SetActive(received);
    if (gRecieved) gRecieved->SetActive(received);
    if (days > 0 && claimed + 1 == data.id) {
        if (gSuccess) gSuccess->SetActive(true);
        if (layer) layer->uiDaily = this;
    }
}

void UILDaily::BtReceiveClickListener() {
    // Another day's row (tapped on the layout) pays nothing: only today's claim does.
    if (IsReceived() || !layer || layer->uiDaily != this) return;
    DatabaseController* db = screens::Profile();
    if (!db) return;
    screens::PlaySfx("sfx_reward");
    db->LoginUpdate();
    // Makes IsReceived() true, so another tap on this row returns at the top.
    if (gRecieved) gRecieved->SetActive(true);
    layer->ShowClaim(false);
    // A character reward returns here and skips the gold steps below.
    if (data.reward != 0) {
        db->UpdateSkin(data.reward, 100);
        return;
    }
    db->UpdateGold(data.count);
    if (GamePlayController* gc = screens::Run())
        if (FlyItemController* fly = gc->flyItems()) {
            GameObject* from = imgIcon ? imgIcon->gameObject() : gameObject();
            fly->FlyGold(from->GetComponent<RectTransform>()->ScreenCenter(), kGoldIcons, nullptr);
        }
}

}  // namespace zavrik
