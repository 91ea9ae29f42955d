/*
 * Keeps the chosen star count between button presses and turns it into one of three results on
 * sending: a notice with the popup still open, a plain close, or a close followed by the store
 * rating. Both buttons end in Close and leave the run's answer and the opener's callback to
 * HideLayer, so neither depends on which way the popup went away.
 */
#include "screens/LPopupRate.h"

#include <string>

#include "engine/Log.h"
#include "framework/NimbNotifyController.h"
#include "profile/DatabaseController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "services/NimbRateAppController.h"
#include "ui/Button.h"

namespace zavrik {

void LPopupRate::Init(std::function<void()> onClose) {
    doneCallback = std::move(onClose);
}

void LPopupRate::StartLayer() {
    RunPopup::StartLayer();
    TranslateTexts(gameObject());
    for (int32_t i = 0; i < kStars; ++i) {
        const std::string n = std::to_string(i + 1);
        goStars[size_t(i)] = BindObject("star" + n);
        Bind<Button>("btStar" + n)->onClick.AddListener([this, i] { BtSelectStarClickListener(i + 1); });
    }
    Bind<Button>("btSubmit")->onClick.AddListener([this] { BtSubmitClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LPopupRate::ShowLayer() {
    RunPopup::ShowLayer();
    TakePrompt();
    // Zero means no star chosen; without the reset a reopened popup could send the choice of its
    // previous showing.
    star = 0;
    for (GameObject* g : goStars) g->SetActive(false);
}

void LPopupRate::HideLayer() {
    RunPopup::HideLayer();
    // Hidden however it was closed: the run's question is answered now, and the opener's action runs.
    if (!Answered()) Finish(true);
    // Taken out and cleared before it runs, so it fires once, and a callback that calls Init again
    // does not have its new callback wiped.
    if (auto done = std::move(doneCallback)) {
        doneCallback = nullptr;
        done();
    }
}

void LPopupRate::BtSelectStarClickListener(int32_t index) {
    screens::PlaySfx("sfx_buttonclick");
    // Choosing 3 lights indices 0 to 2 and darkens 3 and 4, so a lower second choice also takes
    // stars away.
    for (int32_t i = 0; i < kStars; ++i) goStars[size_t(i)]->SetActive(i < index);
    star = index;
}

void LPopupRate::BtSubmitClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (star <= 0) {
        if (auto* n = NimbNotifyController::Instance())
            n->AddNotify(screens::Tr(kChooseStar), TypeNotify::Normal);
        return;
    }
    const bool rated = star >= kStars;
    Close();
    if (!rated) return;
    // Stored before the store is asked for, so it counts even when there is no rating controller
    // to open anything.
    if (DatabaseController* db = screens::Profile()) db->UpdateShowRate(kRatedShowCount);
    ShowStoreRating();
}

void LPopupRate::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void LPopupRate::ShowStoreRating() {
    if (NimbRateAppController* rate = NimbRateAppController::Instance())
        rate->ShowRate();
    else
        log::Info("store rating asked for: no rating controller, nothing is opened");
}

}  // namespace zavrik
