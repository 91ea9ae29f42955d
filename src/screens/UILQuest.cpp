/*
 * Shows one quest row and pays its reward, directly or after a rewarded advertisement. Init()
 * binds the widgets and calls GetCount(), which derives `complete` and `isReceived` from the
 * profile; those two flags then decide the visible button, the row's sort position and whether a
 * tap pays. A claim runs Pay() first and MarkReceived() second, because the latter reads back what
 * the payment recorded before closing the row and asking the screen to sort again.
 */
#include "screens/UILQuest.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "screens/LQuest.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

namespace {

void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

const std::string* Pick(const std::vector<std::string>& sprites, bool complete) {
    const size_t i = complete ? 1 : 0;
    return i < sprites.size() ? &sprites[i] : nullptr;
}

}  // namespace

void UILQuest::Bind() {
    // A second pass would add each click listener twice and would translate labels that are
    // already translated.
    if (bound_) return;
    bound_ = true;
    GameObject* root = gameObject();
    auto object = [root](const char* name) { return root->FindDeep(name); };
    auto component = [&]<typename T>(const char* name, T*& out) {
        if (GameObject* g = object(name)) out = g->GetComponent<T>();
    };
    btReceive = object("btReceive");
    btAds = object("btAds");
    goReceiveDisable = object("goReceiveDisable");
    goAdsDisable = object("goAdsDisable");
    goComplete = object("goComplete");
    component("imgProgress", imgProgress);
    component("imgIcon", imgIcon);
    component("imgBg", imgBg);
    component("txtDes", txtDes);
    component("txtReward", txtReward);
    if (btReceive)
        if (auto* b = btReceive->GetComponent<Button>())
            b->onClick.AddListener([this] { BtReceivedClickListener(); });
    if (btAds)
        if (auto* b = btAds->GetComponent<Button>()) b->onClick.AddListener([this] { BtAdsClickListener(); });
    for (const char* name : {"txtReceive", "txtAds", "txtReceiveDisable", "txtAdsDisable"}) {
        Text* t = nullptr;
        component(name, t);
        if (t) t->SetText(screens::Tr(t->text));
    }
}

void UILQuest::Init(const DataQuest& quest, const std::vector<std::string>& sprBgs,
                    const std::vector<std::string>& sprProgresses, const std::vector<std::string>& sprIcons,
                    LQuest* owner) {
    Bind();
    data = quest;
    lQuest = owner;
    if (txtReward) txtReward->SetText("+" + std::to_string(data.count));
    GetCount(sprBgs, sprProgresses);
    // A negative kind turns into a huge unsigned value, so the single size test below rejects it
    // too.
    const auto icon = size_t(int32_t(data.typeBonus));
    if (imgIcon && icon < sprIcons.size()) {
        // Kept to the row's icon box (the reward art is drawn larger than a row).
        imgIcon->SetSprite(sprIcons[icon]);
    }
}

void UILQuest::GetCount(const std::vector<std::string>& sprBgs,
                        const std::vector<std::string>& sprProgresses) {
    DatabaseController* db = screens::Profile();
    if (!db) return;
    const std::string prefix = data.isAds ? screens::Tr(kBonusPrefix) : std::string();
    const std::string des = screens::Tr(data.des);
    const DateTime now = world().Get<IWallClock>().Now();
    // The last claim; a quest never claimed counts as claimed long ago.
    const std::optional<DateTime> claimed = db->QuestReceivedTime(data.id);
    complete = false;
    // Negative means no progress was worked out; a quest type not handled below then leaves the
    // bar's fill as it was.
    float fill = -1;
    switch (data.typeQuest) {
        case GameQuest::COIN_FREE: {
            isReceived = false;  // it never closes for the day
            // Minutes since the last claim. Never claimed gives 60 * 24 = 1440, well past the
            // wait, so the row is claimable at once; 45 minutes shows "45m" and fills the bar to
            // 0.75.
            const double m = claimed ? now.SecondsSince(*claimed) / 60.0 : kFreeGoldMinutes * 24;
            const std::string x =
                m < kFreeGoldMinutes ? fmt::format("{:.0f}m", std::nearbyint(m)) : screens::Tr("Success");
            if (txtDes) txtDes->SetText(prefix + des + " (" + x + ")");
            complete = m > kFreeGoldMinutes;
            Show(goComplete, false);
            fill = complete ? 1.0f : float(m / kFreeGoldMinutes);
            break;
        }
        case GameQuest::VIEW_ADS:
        case GameQuest::TOTAL_KILL: {
            // Compares calendar dates, not elapsed hours: a claim late in the evening no longer
            // counts once the date changes.
            isReceived = claimed && claimed->Date() == now.Date();
            const double c = db->GetQuestCountToday(data.typeQuest == GameQuest::TOTAL_KILL);
            if (txtDes) txtDes->SetText(fmt::format("{}{} ({}/{})", prefix, des, c, data.condition));
            // A claimed quest stays complete whatever the counter says.
            complete = isReceived || c >= double(data.condition);
            // A count of 3 against a condition of 5 fills 0.6. A condition of 0 is already
            // complete for a count of 0 or more, so it never reaches the division.
            fill = complete ? 1.0f : float(c / double(data.condition));
            Show(goComplete, isReceived);
            break;
        }
        default:
            break;
    }
    if (imgProgress && fill >= 0) imgProgress->SetFillAmount(fill);
    if (imgProgress)
        if (const std::string* s = Pick(sprProgresses, complete)) imgProgress->SetSprite(*s);
    if (imgBg)
        if (const std::string* s = Pick(sprBgs, complete)) imgBg->SetSprite(*s);
    // Exactly one of the four button objects is shown: `isAds` picks the pair, and this flag picks
    // its live or greyed version.
    const bool claimable = !isReceived && complete;
    Show(btReceive, !data.isAds && claimable);
    Show(btAds, data.isAds && claimable);
    Show(goReceiveDisable, !data.isAds && !claimable);
    Show(goAdsDisable, data.isAds && !claimable);
}

// The tests run from strongest to weakest: shown, unclaimed, complete, not an advertisement quest,
// then lower id. A complete quest 7 therefore ranks above an incomplete quest 2, as the id only
// breaks ties.
int UILQuest::CompareTo(const UILQuest& b) const {
    const bool activeA = gameObject()->activeSelf(), activeB = b.gameObject()->activeSelf();
    if (activeA != activeB) return activeA ? 1 : -1;
    if (!activeA) return 0;
    if (isReceived != b.isReceived) return isReceived ? -1 : 1;
    if (complete != b.complete) return complete ? 1 : -1;
    if (data.isAds != b.data.isAds) return data.isAds ? -1 : 1;
    return data.id <= b.data.id ? 1 : -1;
}

void UILQuest::Pay() {
    DatabaseController* db = screens::Profile();
    if (!db) return;
    db->ItemRecieved(data.typeBonus, data.count);
    db->QuestUpdate(data.id);
    // A bonus is presented through the reward display; NONE sends coins flying from the row's icon
    // instead, which needs that icon to be bound.
    if (data.typeBonus != BonusType::NONE) {
        if (lQuest) lQuest->ShowRewards({RewardData{data.typeBonus, data.count}});
    } else if (lQuest && imgIcon) {
        lQuest->FlyGold(imgIcon->gameObject(), kGoldIcons);
    }
}

// The row shows what the profile now holds (the free gold's wait restarts, a daily quest is done)
// and stays below the unclaimed rows until the screen is shown again.
void UILQuest::MarkReceived() {
    if (lQuest) GetCount(lQuest->sprBgs, lQuest->sprProgresses);
    // Must follow GetCount(), which resets this flag to false for the free gold. The next
    // GetCount() opens that row again, subject to its wait.
    isReceived = true;
    // A daily quest is held complete once claimed, while the free gold keeps the value just
    // computed from its restarted wait.
    complete = complete || data.typeQuest != GameQuest::COIN_FREE;
    Show(btReceive, false);
    Show(btAds, false);
    Show(goReceiveDisable, !data.isAds);
    Show(goAdsDisable, data.isAds);
    if (data.typeQuest != GameQuest::COIN_FREE) Show(goComplete, true);
    // Sorting comes last because CompareTo() reads the flags set above.
    if (lQuest) lQuest->SortItem();
}

void UILQuest::BtReceivedClickListener() {
    if (isReceived || !complete) return;
    screens::PlaySfx("sfx_reward");
    Pay();
    MarkReceived();
}

void UILQuest::BtAdsClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // One claim per period, whichever button: a second advertisement before the screen is shown
    // again pays nothing.
    if (isReceived || !complete) return;
    screens::ShowRewarded(kAdsPlacement, {}, [this] {
        // Checked again because the row may have been claimed between the tap and this callback,
        // for instance by an earlier advertisement's callback.
        if (isReceived) return;
        Pay();
        screens::PlaySfx("sfx_reward");
        MarkReceived();
        screens::LogEvent(kAdsEvent);
    });
}

}  // namespace zavrik
