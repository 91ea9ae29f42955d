/*
 * Fills the rows of the login reward from the tuning data and passes a claim on to the row that is
 * due. Init runs at each show, so the rows and the claim button are rebuilt every time. The layer
 * does no claiming itself: uiDaily links its button to the row that does.
 */
#include "screens/LDailyReward.h"

#include <string>

#include "battle/data/GamePlayData.h"
#include "profile/DatabaseController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "screens/UILDaily.h"
#include "ui/Button.h"

namespace zavrik {

void LDailyReward::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    // Rows are found by name from day1 upwards, and the first missing number ends the search, so
    // the names must have no gap.
    for (int i = 1;; ++i) {
        GameObject* g = gameObject()->FindDeep("day" + std::to_string(i));
        if (!g) break;
        auto* row = g->GetComponent<UILDaily>();
        if (!row) row = g->AddComponent<UILDaily>();
        row->Bind();
        uiLDailies.push_back(row);
    }
    btClaim = BindObject("btClaim");
    goClaimDisable = BindObject("goClaimDisable");
    Bind<Button>("btClaim")->onClick.AddListener([this] { ButtonClaimClickListener(); });
    Bind<Button>("btCollect")->onClick.AddListener([this] { BtCollectClickListener(); });
}

void LDailyReward::ShowLayer() {
    NimbLayer::ShowLayer();
    Init();
}

void LDailyReward::HideLayer() {
    NimbLayer::HideLayer();
    if (DatabaseController* db = screens::Profile()) db->UpdateLogoutTime();
}

void LDailyReward::Init() {
    // Cleared before the rows are set up. For the claim button to show, a row has to be stored
    // here during its Init, which is why each receives this layer.
    uiDaily = nullptr;
    const GamePlayData* data = screens::Tuning();
    for (size_t i = 0; i < uiLDailies.size(); ++i) {
        // Surplus rows are hidden: with 7 rows and 5 rewards, indexes 5 and 6 go dark. Without
        // tuning data all of them do.
        const bool listed = data && i < data->dailyRewards.size();
        uiLDailies[i]->gameObject()->SetActive(listed);
        if (listed) uiLDailies[i]->Init(data->dailyRewards[i], this);
    }
    ShowClaim(uiDaily && !uiDaily->IsReceived());
}

void LDailyReward::ShowClaim(bool claimable) {
    btClaim->SetActive(claimable);
    goClaimDisable->SetActive(!claimable);
}

void LDailyReward::ButtonClaimClickListener() {
    if (uiDaily) uiDaily->BtReceiveClickListener();
}

void LDailyReward::BtCollectClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void LDailyReward::BtCollectAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
}

}  // namespace zavrik
