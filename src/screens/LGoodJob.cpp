/*
 * Pays out gold at the end of a run, either the plain sum or that sum times a multiplier picked by
 * a swinging arrow. Init computes the sum and starts the swing, and OnSpin keeps moneyX in step
 * with the arrow. Both buttons end in Collect, and paid_ lets only one of them pay per show.
 */
#include "screens/LGoodJob.h"

#include <fmt/format.h>

#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "screens/LMoney.h"
#include "screens/ScreenActions.h"
#include "services/NimbCommon.h"
#include "ui/Button.h"

namespace zavrik {

// The bands mirror each other around the middle and get narrower towards it: x5 covers a tenth of
// the swing, x2 two fifths. Limits belong to the next band, so 0.20 already gives 3.
int32_t LGoodJob::Multiplier(float v) {
    if (v < 0.20f) return 2;
    if (v < 0.35f) return 3;
    if (v < 0.45f) return 4;
    if (v < 0.55f) return 5;
    if (v < 0.65f) return 4;
    if (v < 0.80f) return 3;
    return 2;
}

void LGoodJob::StartLayer() {
    RunPopup::StartLayer();
    txtLevel = Bind<Text>("txtLevel");
    txtStreak = Bind<Text>("txtStreak");
    txtMoney = Bind<Text>("txtMoney");
    txtMoneyX = Bind<Text>("txtMoneyX");
    goWinArrow = BindObject("goWinArrow");
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    Bind<Button>("btGetMore")->onClick.AddListener([this] { BtReviveClickListener(); });
}

void LGoodJob::ShowLayer() {
    RunPopup::ShowLayer();
    SetGraphicRaycaster(true);
    paid_ = false;
    if (const RunPrompt* p = TakePrompt()) Init(p->level, p->streakCountMax);
}

void LGoodJob::Init(int32_t levelMax, int32_t streakCountMax) {
    Tovra::TovraAdsSdk::_lockInter() = false;
    // Five gold per level: level 12 earns 60, and the multiplied label starts at 120.
    money = double(levelMax) * 5;
    txtLevel->SetText("Lv." + std::to_string(levelMax));
    txtStreak->SetText(std::to_string(streakCountMax));
    LoadRoulet();
}

void LGoodJob::LoadRoulet() {
    goWinArrow->transform().SetLocalPosition({0, 0, 0});
    moneyX = money * 2;
    txtMoney->SetText(fmt::format("{:.0f}", money));
    txtMoneyX->SetText(fmt::format("{:.0f}", moneyX));
    // No multiplier is -1, so the first update always refreshes the amount.
    xLast = -1;
    ltSpin.Cancel();
    ltSpin = world()
                 .tweens()
                 .Value(goWinArrow, 0, 1, kSpinSeconds)
                 .SetLoopPingPong()
                 .SetIgnoreTimeScale()
                 .SetOnUpdate([this](float v) { OnSpin(v); });
}

void LGoodJob::OnSpin(float v) {
    // Maps 0 to the left end, 0.5 to the centre and 1 to the right end.
    goWinArrow->transform().SetLocalPosition({-kArrowHalfWidth + 2 * kArrowHalfWidth * v, 0, 0});
    float x = float(Multiplier(v));
    if (x == xLast) return;
    moneyX = money * x;
    txtMoneyX->SetText(NimbCommon::ConvertStringMoney(moneyX, "."));
    xLast = x;
}

void LGoodJob::HideLayer() {
    RunPopup::HideLayer();
    // The ping-pong tween has no end of its own and calls back into this layer, so it is cancelled
    // here.
    ltSpin.Cancel();
}

void LGoodJob::Collect(double gold) {
    LMoney::AddMoney(gold, nullptr);  // credited at once; the coins fly to the gold bar
    Finish(false);
    screens::ShowTitleStart();
}

void LGoodJob::BtCloseClickListener() {
    if (paid_) return;
    paid_ = true;
    screens::PlaySfx("sfx_reward");
    Collect(money);
}

void LGoodJob::BtReviveClickListener() {
    if (paid_) return;
    screens::PlaySfx("sfx_buttonclick");
    // Freezes the arrow, and with it moneyX, at the tapped value; the last callback lets it swing
    // on.
    world().tweens().Pause(goWinArrow);
    screens::ShowRewarded(
        "LGoodJob_BtGetMore", {},
        [this] {
            screens::PlaySfx("sfx_reward");
            // Set only once the reward is granted, so an advertisement that pays nothing leaves
            // both buttons usable.
            paid_ = true;
            ltSpin.Cancel();
            // Blocks taps during the delay before Collect; ShowLayer turns them on again.
            SetGraphicRaycaster(false);
            world()
                .tweens()
                .DelayedCall(gameObject(), kPayDelay, [this] { Collect(moneyX); })
                .SetIgnoreTimeScale();
            screens::LogEvent("ad_bonusgold");
        },
        [this] { world().tweens().Resume(goWinArrow); });
}

}  // namespace zavrik
