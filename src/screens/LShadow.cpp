/*
 * Pages through the ground shadows and equips one, comparing each shadow's unlock rank from the
 * tuning table with the profile's rank. ShowLayer runs Init, which starts on the equipped shadow
 * and slides the panel in. Paging and equipping then both end in LoadShadow, which redraws from
 * the profile and the table. IsUnlocked is the one test behind both the display and the equip
 * action, so the two cannot disagree. StartLayer has to run first, because the other methods use
 * the objects it binds.
 */
#include "screens/LShadow.h"

#include <limits>

#include "battle/data/GamePlayData.h"
#include "profile/DatabaseController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {

namespace {
constexpr float kInfoFromY = -500, kInfoToY = 150, kInfoSeconds = 0.25f;

// The player's place on the ladder. A profile without one (0 or less) stands at the ladder's foot,
// as the profile's own load places it; with no ladder at all it has reached no place.
int32_t ProfileRank() {
    const DatabaseController* db = screens::Profile();
    if (db && db->_user.rank > 0) return db->_user.rank;
    if (db && !db->_rank.datas.empty()) return int32_t(db->_rank.datas.size());
    // The largest int compares as worse than any smaller unlock rank, so IsUnlocked keeps those
    // shadows locked.
    return std::numeric_limits<int32_t>::max();
}

int32_t ProfileShadow() {
    const DatabaseController* db = screens::Profile();
    return db ? db->_user.shadow : 1;
}
}  // namespace

int32_t LShadow::UnlockRank(int32_t id) {
    if (const GamePlayData* data = screens::Tuning())
        for (const DataShadow& s : data->dataShadows)
            if (s.id == id) return s.rank;
    return 0;
}

bool LShadow::IsUnlocked(int32_t id) {
    const int32_t r = UnlockRank(id);
    // A smaller number is a better place: a shadow with unlock rank 50 is open to a player at 30
    // (50 >= 30) and closed to one at 80. The r > 0 test keeps an id missing from the table
    // locked.
    return r > 0 && r >= ProfileRank();
}

void LShadow::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    shadows.clear();
    for (int32_t id = 1; id <= kShadowCount; ++id)
        shadows.push_back(BindObject("shadow" + std::to_string(id)));
    goBtEquip = BindObject("btEquip");
    goInfo = BindObject("goInfo");
    goLock = BindObject("goLock");
    txtDes = Bind<Text>("txtDes");
    txtUse = Bind<Text>("txtUse");
    txtRank = Bind<Text>("txtRank");
    // Taken once, before LoadShadow first moves the line. LoadShadow offsets from this stored
    // place, so repeated calls do not push the line further down.
    useLinePos_ = txtUse->gameObject()->GetComponent<RectTransform>()->anchoredPosition();
    Bind<Button>("btEquip")->onClick.AddListener([this] { ButtonEquipClickListenner(); });
    Bind<Button>("btNext")->onClick.AddListener([this] { ButtonNextPrevClickListenner(true); });
    Bind<Button>("btPrev")->onClick.AddListener([this] { ButtonNextPrevClickListenner(false); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LShadow::ShowLayer() {
    NimbLayer::ShowLayer();
    Init();
}

void LShadow::EnableLayer() {
    NimbLayer::EnableLayer();
}

void LShadow::ReloadLayer() {
    NimbLayer::ReloadLayer();
}

void LShadow::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LShadow::HideLayer() {
    NimbLayer::HideLayer();
    world().tweens().Cancel(goInfo);
}

void LShadow::Init() {
    txtRank->SetText(screens::Tr("Rank:") + " " + std::to_string(ProfileRank()));
    curId = ProfileShadow();
    // A saved id the screen cannot page to shows the first shadow.
    if (curId < 1 || curId > kShadowCount) curId = 1;
    RectTransform* info = goInfo->GetComponent<RectTransform>();
    info->SetAnchoredPosition({0, kInfoFromY});
    // A slide left from an earlier Init would write the same position as the new one.
    world().tweens().Cancel(goInfo);
    world()
        .tweens()
        .Value(goInfo, kInfoFromY, kInfoToY, kInfoSeconds)
        .SetIgnoreTimeScale()
        .SetOnUpdate([info](float y) {
            info->SetAnchoredPosition({0, y});
        })
        .SetOnComplete([info] {
            info->SetAnchoredPosition({0, kInfoToY});
        });
    LoadShadow(curId);
}

void LShadow::LoadShadow(int32_t id) {
    // All go off first, so an id outside the list shows no shadow.
    for (GameObject* s : shadows) s->SetActive(false);
    if (id >= 1 && id <= int32_t(shadows.size())) shadows[size_t(id - 1)]->SetActive(true);
    const int32_t r = UnlockRank(id);
    const bool unlocked = IsUnlocked(id), inUse = id == ProfileShadow();
    goBtEquip->SetActive(unlocked && !inUse);
    txtDes->SetText(screens::Tr("Unlock at rank") + " " + std::to_string(r));
    txtDes->gameObject()->SetActive(!unlocked);
    goLock->SetActive(!unlocked);
    txtUse->gameObject()->SetActive(inUse);
    // A shadow in use that the rank no longer reaches (the ladder changed): both lines, one below the other.
    if (RectTransform* use = txtUse->gameObject()->GetComponent<RectTransform>()) {
        const float lineGap = txtDes->gameObject()->GetComponent<RectTransform>()->Size().y;
        // With a home position of y = 40 and a gap of 30, the line sits at 40 while the shadow is
        // unlocked, since txtDes is hidden then, and at 10 while it is locked.
        use->SetAnchoredPosition({useLinePos_.x, useLinePos_.y - (unlocked ? 0 : lineGap)});
    }
}

void LShadow::ButtonNextPrevClickListenner(bool isNext) {
    // Paging wraps at both ends: with ten shadows, 10 + 1 = 11 becomes 1, and 1 - 1 = 0 becomes
    // 10.
    curId += isNext ? 1 : -1;
    if (curId > kShadowCount) curId = 1;
    if (curId < 1) curId = kShadowCount;
    LoadShadow(curId);
}

void LShadow::ButtonEquipClickListenner() {
    // The button only shows for an unlocked shadow; a press that reaches here otherwise changes nothing.
    if (!IsUnlocked(curId)) return;
    // The profile is updated before the redraw, because LoadShadow reads the equipped id back from
    // it to choose between the button and the in-use line.
    if (DatabaseController* db = screens::Profile()) db->UpdateShadow(curId);
    LoadShadow(curId);
    screens::LogEvent("equip_shadow");
}

void LShadow::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

}  // namespace zavrik
