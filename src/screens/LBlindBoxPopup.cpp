/*
 * Counts down the continue offer and reports the answer through onCallback, true for more boxes
 * and false for the end. Update drives time, an advertisement parks its value in kept_, and done_
 * marks the offer as settled. Running out of time takes the same path as the close button.
 */
#include "screens/LBlindBoxPopup.h"

#include <cmath>

#include "battle/HapticController.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "screens/LBlindBoxOver.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LBlindBoxPopup::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    imgTime = Bind<Image>("imgTime");
    txtTime = Bind<Text>("txtTime");
    Bind<Button>("btViewAds")->onClick.AddListener([this] { BtViewAdsClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LBlindBoxPopup::Init(std::vector<BlindBoxCount> tally, int32_t wishId,
                          std::function<void(bool)> callback) {
    reward = std::move(tally);
    idSelect = wishId;
    onCallback = std::move(callback);
    time = kSeconds;
    kept_ = -1;
    done_ = false;
    imgTime->SetFillAmount(1);
    txtTime->SetText("5");
}

void LBlindBoxPopup::Update() {
    if (done_ || time <= 0) return;
    time -= world().time().unscaledDeltaTime;
    if (time <= 0) {
        txtTime->SetText("0");
        imgTime->SetFillAmount(0);
        BtCloseClickListener();
        return;
    }
    // Rounding up keeps the last second at 1 rather than 0: 4.2 left shows 5 with the bar at 0.84.
    txtTime->SetText(std::to_string(int(std::ceil(time))));
    imgTime->SetFillAmount(time / kSeconds);
}

void LBlindBoxPopup::BtViewAdsClickListener() {
    // A kept_ of zero or more means an advertisement is already pending, so a second click is
    // ignored.
    if (done_ || kept_ >= 0) return;
    screens::PlaySfx("sfx_buttonclick");
    kept_ = time;
    time = -1;  // the countdown waits for the advertisement
    screens::ShowRewarded(
        "LBlindBox_Revive", {"blindbox_revive"},
        [this] {
            done_ = true;
            kept_ = -1;
            HapticController::Of(world()).VibrateOne();
            // The callback is taken out and cleared before the call, so it cannot run twice.
            auto cb = std::move(onCallback);
            onCallback = nullptr;
            if (cb) cb(true);
            Close();
            screens::LogEvent("ad_revive_blindbox");
        },
        [this] {
            // Without a reward the countdown resumes where it stopped, for example at 3.4 seconds.
            time = kept_;
            kept_ = -1;
        });
}

void LBlindBoxPopup::BtCloseClickListener() {
    if (done_) return;
    done_ = true;
    screens::PlaySfx("sfx_buttonclick");
    // The results are opened before the callback closes the board beneath.
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* over = lc->ShowLayer<LBlindBoxOver>("LBlindBoxOver")) over->Init(reward, idSelect);
    auto cb = std::move(onCallback);
    onCallback = nullptr;
    if (cb) cb(false);
    Close();
}

}  // namespace zavrik
