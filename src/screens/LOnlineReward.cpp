/*
 * Offers a set of rewards from the profile: the first entry for free, or the whole offer after an
 * advertisement. The position in the set decides the meaning: 0 is the free gold, 1 the extra
 * gold, 2 a heart or double experience, 3 a boom or immortality. ShowLayer copies the set and Init
 * shows it; a collect path pays from that copy and then calls NextSet to replace the profile's
 * set. paid_ allows one payment per opening.
 */
#include "screens/LOnlineReward.h"

#include <string>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LReward.h"
#include "screens/ScreenActions.h"
#include "screens/TimedRewardAds.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {

namespace {

void ShowItem(Text* text, int32_t quantity) {
    if (!text) return;
    text->SetText(std::to_string(quantity));
    // The parent is switched rather than the text, so whatever surrounds the number appears and
    // vanishes with it.
    if (GameObject* parent = text->gameObject()->parent()) parent->SetActive(true);
}

void HideItem(Text* text) {
    if (text)
        if (GameObject* parent = text->gameObject()->parent()) parent->SetActive(false);
}

void FlyFrom(Text* text, int icons) {
    // Starts from the same parent that ShowItem activates, or from the text itself if it has none.
    GameObject* from = text->gameObject()->parent() ? text->gameObject()->parent() : text->gameObject();
    auto* rt = from->GetComponent<RectTransform>();
    // Purely visual: without a rectangle, a run or its fly controller nothing flies, and the
    // callers credit the gold themselves.
    if (!rt) return;
    if (GamePlayController* gc = screens::Run())
        if (FlyItemController* fly = gc->flyItems()) fly->FlyGold(rt->ScreenCenter(), icons, nullptr);
}

}  // namespace

void LOnlineReward::StartLayer() {
    NimbLayer::StartLayer();
    txtMoneyFree = Bind<Text>("txtMoneyFree");
    txtMoneyAds = Bind<Text>("txtMoneyAds");
    txtHeartAds = Bind<Text>("txtHeartAds");
    txtExpAds = Bind<Text>("txtExpAds");
    txtBoomAds = Bind<Text>("txtBoomAds");
    txtShieldAds = Bind<Text>("txtShieldAds");
    Bind<Button>("btCollect")->onClick.AddListener([this] { BtCollectClickListener(); });
    Bind<Button>("btCollectAd")->onClick.AddListener([this] { BtCollectAdClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    for (const char* name : {"txtTitle", "txtFree", "txtAds", "txtCollect", "txtCollectAd"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LOnlineReward::ShowLayer() {
    NimbLayer::ShowLayer();
    paid_ = false;
    onlineRewards.clear();
    if (DatabaseController* db = screens::Profile()) {
        // A set is created only when none is stored, so an offer left uncollected comes back
        // unchanged.
        if (!db->_user.onineRewards || db->_user.onineRewards->empty()) db->CreateOnlineReward();
        // A copy, so the profile can move on to its next set while this screen still pays from the
        // old one.
        if (db->_user.onineRewards) onlineRewards = *db->_user.onineRewards;
    }
    Init();
}

void LOnlineReward::EnableLayer() {
    NimbLayer::EnableLayer();
}

void LOnlineReward::ReloadLayer() {
    NimbLayer::ReloadLayer();
}

void LOnlineReward::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LOnlineReward::HideLayer() {
    NimbLayer::HideLayer();
}

void LOnlineReward::Init() {
    // Hiding all of them first clears the previous opening. It matters for entries 2 and 3, where
    // two labels share one position and at most one is shown.
    for (Text* t : {txtMoneyFree, txtMoneyAds, txtHeartAds, txtExpAds, txtBoomAds, txtShieldAds}) HideItem(t);
    // A short or odd set (an old profile) fills what it has and leaves the rest hidden.
    const size_t n = onlineRewards.size();
    if (n > 0) ShowItem(txtMoneyFree, onlineRewards[0].quantity);
    if (n > 1) ShowItem(txtMoneyAds, onlineRewards[1].quantity);
    if (n > 2) {
        const RewardData& r = onlineRewards[2];
        if (r.type == BonusType::HEART) ShowItem(txtHeartAds, r.quantity);
        if (r.type == BonusType::EXP_X2) ShowItem(txtExpAds, r.quantity);
    }
    if (n > 3) {
        const RewardData& r = onlineRewards[3];
        if (r.type == BonusType::BOOM) ShowItem(txtBoomAds, r.quantity);
        if (r.type == BonusType::IMMORTAL) ShowItem(txtShieldAds, r.quantity);
    }
}

void LOnlineReward::BtCollectClickListener() {
    if (paid_ || onlineRewards.empty()) return;
    paid_ = true;
    screens::PlaySfx("sfx_buttonclick");
    screens::PlaySfx("sfx_reward");
    if (DatabaseController* db = screens::Profile()) db->UpdateGold(onlineRewards[0].quantity);
    FlyFrom(txtMoneyFree, kFreeIcons);
    screens::LogEvent("collect_online_reward_free");
    NextSet();
    Close();
}

void LOnlineReward::BtCollectAdClickListener() {
    // PayAd reads entries 0 and 1 and starts its item list at 2, so at least three entries are
    // required; the fourth is optional.
    if (paid_ || onlineRewards.size() < 3) return;
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowTimedRewarded("LOfflineReeward_BtBonus", [this] {
        // The free button stays usable until this callback, so it may already have paid.
        if (paid_) return;
        PayAd();
    });
}

void LOnlineReward::PayAd() {
    paid_ = true;
    screens::PlaySfx("sfx_reward");
    DatabaseController* db = screens::Profile();
    // The advertisement pays the free gold as well as the extra: entries of 100 and 300 credit
    // 400. Each is widened to double before adding, so the sum cannot overflow an int32_t.
    if (db) db->UpdateGold(double(onlineRewards[0].quantity) + double(onlineRewards[1].quantity));
    // Both flights start before Close, while the labels' positions are still those on screen.
    FlyFrom(txtMoneyFree, kFreeIcons);
    FlyFrom(txtMoneyAds, kAdIcons);
    // The end is capped at four: a set of three yields one item, and a set of four or more yields
    // two.
    std::vector<RewardData> items(onlineRewards.begin() + 2,
                                  onlineRewards.begin() + std::min<size_t>(4, onlineRewards.size()));
    if (db)
        for (const RewardData& r : items) db->ItemRecieved(r.type, r.quantity);
    // Closes this screen before the summary opens; the summary gets the local item list, already
    // credited above.
    Close();
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* summary = lc->ShowLayer<LReward>("LReward")) summary->ShowReward(items, false);
    screens::LogEvent("collect_online_reward_ads");
    screens::LogEvent("ad_online_reward");
    NextSet();
}

// Runs after either kind of collecting, but not after the close button: it replaces the stored set
// and then tells the profile that a reward was received.
void LOnlineReward::NextSet() {
    if (DatabaseController* db = screens::Profile()) {
        db->CreateOnlineReward();
        db->OnlineRewardReceived();
    }
}

void LOnlineReward::BtCloseClickListener() {
    // Leaves the profile's set untouched, so closing gives nothing up.
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

}  // namespace zavrik
