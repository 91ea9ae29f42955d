/*
 * Runs the cycle of planting, waiting and harvesting, whose state lives in the profile's tree
 * record. LoadTree reads that record and shows the offer, the growing tree or the ripe one.
 * Planting and harvesting change the profile first and then call LoadTree again. While a tree
 * grows, two timers run: the visible countdown, which ends in LoadTree, and a coroutine that
 * advances the growth picture. Hiding the screen stops both.
 */
#include "screens/LTreeGold.h"

#include <fmt/format.h>

#include <string>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "battle/data/GamePlayData.h"
#include "profile/DatabaseController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
namespace {

// For display only: 12.6 is shown as 13, while the amount itself keeps its fraction.
std::string F0(double v) {
    return fmt::format("{:.0f}", v);
}

// Creates the record on first use, so callers need no check for an empty one. The reference points
// into the profile and holds only as long as that record is not replaced.
UserTree& TreeOf(DatabaseController& db) {
    if (!db._user.userTree) db._user.userTree.emplace();
    return *db._user.userTree;
}

}  // namespace

void LTreeGold::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    txtDesc = Bind<Text>("txtDesc");
    txtGold = Bind<Text>("txtGold");
    txtWait = Bind<Text>("txtWait");
    txtXGold = Bind<Text>("txtXGold");
    txtPrice = Bind<Text>("txtPrice");
    nimbCountdown = Bind<NimbCountDownLite>("goCountdown");
    for (size_t i = 0; i < goTrees.size(); ++i) goTrees[i] = BindObject("tree" + std::to_string(i));
    goTreeContent = BindObject("goTreeContent");
    goBtPriceGold = BindObject("btPriceGold");
    goBtPriceFree = BindObject("btPriceFree");
    goBtCollect = BindObject("btCollect");
    goBtBonusAd = BindObject("btBonusAd");
    Bind<Button>("btPriceGold")->onClick.AddListener([this] { BtPriceGoldClickListener(); });
    Bind<Button>("btPriceFree")->onClick.AddListener([this] { BtPriceAdClickListener(); });
    Bind<Button>("btCollect")->onClick.AddListener([this] { BtCollectClickListener(); });
    Bind<Button>("btBonusAd")->onClick.AddListener([this] { BtCollectAdClickListener(); });
    Bind<Button>("btBack")->onClick.AddListener([this] { BtBackClickListener(); });
    // When the countdown ends, a full reload swaps the waiting display for the harvest buttons.
    nimbCountdown->OnCountDownComplete = [this] { LoadTree(); };
}

void LTreeGold::ShowLayer() {
    NimbLayer::ShowLayer();
    isRewarded = false;
    LoadTree();
}

void LTreeGold::HideLayer() {
    NimbLayer::HideLayer();
    CancelGrowthCheck();
    StopCountdown();
}

void LTreeGold::StopCountdown() {
    // An inactive countdown is skipped, so callers must stop it before they hide its object, as
    // LoadTree does by calling this first.
    if (nimbCountdown->gameObject()->activeSelf()) nimbCountdown->StopCountDown();
}

void LTreeGold::ShowTree(int32_t index) {
    // An index that matches no slot, such as -1, hides every tree.
    for (size_t i = 0; i < goTrees.size(); ++i) goTrees[i]->SetActive(int32_t(i) == index);
}

int32_t LTreeGold::ShownTree() const {
    for (size_t i = 0; i < goTrees.size(); ++i)
        if (goTrees[i]->activeSelf()) return int32_t(i);
    return -1;
}

void LTreeGold::LoadTree() {
    StopCountdown();
    ShowTree(-1);
    DatabaseController* db = screens::Profile();
    const GamePlayData* data = screens::Tuning();
    if (!db || !data) return;
    UserTree& tree = TreeOf(*db);
    GameObject* countdown = nimbCountdown->gameObject();
    // Gold above 0 marks a planted tree, growing or ripe. The seconds left decide which of the two
    // it is.
    if (tree.gold > 0) {
        txtDesc->gameObject()->SetActive(false);
        txtGold->gameObject()->SetActive(true);
        txtGold->SetText("+" + F0(tree.gold));
        goBtPriceGold->SetActive(false);
        goBtPriceFree->SetActive(false);
        const double s = db->GetPlantSeconds();
        const bool growing = s > 0;
        txtWait->gameObject()->SetActive(growing);
        countdown->SetActive(growing);
        goBtCollect->SetActive(!growing);
        goBtBonusAd->SetActive(!growing);
        if (growing) {
            nimbCountdown->SetSeconds(float(s));
            nimbCountdown->StartCountDown();
            ShowTreePlant();
        } else {
            CancelGrowthCheck();
            txtXGold->SetText("x" + fmt::format("{}", data->treeDatas.bonus));
            ShowTree(3);
        }
        return;
    }
    CancelGrowthCheck();
    db->GetPlantSeconds();  // a new day starts the tiers again before the offer is read
    ShowTree(0);
    txtDesc->gameObject()->SetActive(true);
    goBtPriceGold->SetActive(true);
    goBtPriceFree->SetActive(true);
    txtGold->gameObject()->SetActive(false);
    txtWait->gameObject()->SetActive(false);
    goBtCollect->SetActive(false);
    goBtBonusAd->SetActive(false);
    countdown->SetActive(false);
    const int32_t i = tree.index;
    // The offer is kept in fields because both plant buttons use them later: the player pays and
    // receives what was shown here.
    time = data->treeDatas.GetTime(i);
    gold = data->treeDatas.GetReward(i);
    price = data->treeDatas.GetPrice(i);
    std::string desc = screens::Tr("Plant a tree for {0} minutes to get {1}");
    // Fills the first occurrence of each placeholder; 3 is the length of "{0}". A time of 600
    // seconds becomes "10" minutes. A translation that lacks a placeholder is left as it is.
    for (auto [key, value] : {std::pair{"{0}", F0(time / 60)}, std::pair{"{1}", F0(gold)}})
        if (size_t at = desc.find(key); at != std::string::npos) desc.replace(at, 3, value);
    txtDesc->SetText(desc);
    txtPrice->SetText(F0(price));
}

void LTreeGold::ShowTreePlant() {
    CancelGrowthCheck();
    ShowTree(-1);
    DatabaseController* db = screens::Profile();
    if (!db) return;
    const double s = db->GetPlantSeconds();
    const double total = TreeOf(*db).time;
    if (s <= 0 || total <= 0) {
        // Ripe since the last look: the harvest display, with its buttons.
        if (TreeOf(*db).gold > 0) {
            LoadTree();
            return;
        }
        ShowTree(1);
        return;
    }
    // The share grown so far. With 600 seconds in total and 450 left, p is 0.25: the sapling
    // shows, and the next look comes after 450 - 300 = 150 seconds, at the halfway point. With 200
    // left, p is about 0.67: the growing tree shows, and the next look comes after 200 seconds,
    // when it is ripe.
    const double p = (total - s) / total;
    double next;
    if (p < 0.5) {
        ShowTree(1);
        next = s - 0.5 * total;
    } else if (p < 1) {
        ShowTree(2);
        next = s;
    } else {
        // Time is still left here, so p reaches 1 only by rounding. One more look a second later
        // settles it.
        ShowTree(3);
        next = 1;
    }
    // At least a frame later: a check due now must not run again within the same frame.
    growthCheck_ = StartCoroutine(CheckGrowthAfter(next > 0 ? float(next) : 1.0f));
}

Routine LTreeGold::CheckGrowthAfter(float seconds) {
    co_await WaitSecondsRealtime(seconds);
    // Cleared before the call, because ShowTreePlant begins with CancelGrowthCheck, which would
    // otherwise stop the coroutine that is running right now.
    growthCheck_ = 0;
    ShowTreePlant();
}

void LTreeGold::CancelGrowthCheck() {
    // An id of 0 means no check is pending, which makes repeated cancels harmless.
    if (growthCheck_) StopCoroutine(growthCheck_);
    growthCheck_ = 0;
}

// Also covers a missing profile, which is why the collect handlers may use the profile without a
// further check after it returns true.
bool LTreeGold::Ripe() {
    DatabaseController* db = screens::Profile();
    return db && TreeOf(*db).gold > 0 && db->GetPlantSeconds() <= 0;
}

void LTreeGold::BtPriceGoldClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    DatabaseController* db = screens::Profile();
    if (!db || TreeOf(*db).gold > 0) return;  // something grows already
    if (db->_user.gold < price) {
        screens::ToastError(screens::kNotEnoughGold);
        return;
    }
    db->UpdateGold(-price);
    db->TreeGoldPlant(gold, time);
    LoadTree();
    screens::LogEvent("gold_treegold_plant");
}

void LTreeGold::BtPriceAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // The reward arrives later, so the profile and the tree are looked at again inside the
    // callback. If something was planted in the meantime, nothing is planted over it.
    screens::ShowTimedRewarded("LTreeGold_BtPlantAd", [this] {
        DatabaseController* db = screens::Profile();
        if (!db || TreeOf(*db).gold > 0) return;
        isRewarded = true;
        db->TreeGoldPlant(gold, time);
        LoadTree();
        screens::LogEvent("ad_treegold_plant");
    });
}

// Call only after Ripe has returned true, since the profile is used unchecked here. The gold is
// credited before TreeGoldCollect closes the harvest, and LoadTree comes last so that it draws the
// state after both. The flying icons are only a show and are left out when there is no run; their
// number does not affect the amount paid.
void LTreeGold::Harvest(double amount, int32_t icons) {
    DatabaseController* db = screens::Profile();
    db->UpdateGold(amount);
    if (GamePlayController* gc = screens::Run())
        if (FlyItemController* fly = gc->flyItems())
            fly->FlyGold(goTreeContent->GetComponent<RectTransform>()->ScreenCenter(), icons, nullptr);
    db->TreeGoldCollect();
    LoadTree();
}

void LTreeGold::BtCollectClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // A second tap on the same harvest finds nothing ripe: no second tier step.
    if (!Ripe()) return;
    Harvest(TreeOf(*screens::Profile()).gold, kCollectIcons);
    screens::LogEvent("free_treegold_collect");
}

void LTreeGold::BtCollectAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowTimedRewarded("LTreeGold_BtCollectAd", [this] {
        // Checked when the reward arrives, not when the button is pressed, so a harvest already
        // collected is not paid a second time.
        if (!Ripe()) return;
        const GamePlayData* data = screens::Tuning();
        // With a bonus of 2, a harvest of 300 pays 600. Without the tuning data the factor is 1
        // and the plain amount is paid.
        const double bonus = data ? data->treeDatas.bonus : 1;
        Harvest(TreeOf(*screens::Profile()).gold * bonus, kCollectAdIcons);
        screens::LogEvent("ad_treegold_collect");
    });
}

void LTreeGold::BtBackClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!isRewarded) screens::ShowInterstitial("UI_LTreeGold_BtBack");
    Close();
}

}  // namespace zavrik
