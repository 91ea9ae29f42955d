/*
 * Flips a per-world switch and then tells the screens and the run's control to apply it.
 */
#include "screens/LDeveloper.h"

#include "battle/GamePlayController.h"
#include "battle/UIAttackPad.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

bool LDeveloper::IsHide(World& world) {
    return world.Get<HideSwitch>().isHide;
}

void LDeveloper::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    Bind<Button>("btHide")->onClick.AddListener([this] { BtHideClickListener(); });
}

void LDeveloper::BtHideClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    HideSwitch& s = world().Get<HideSwitch>();
    // Flipped before anyone is notified: ShowHideUI takes no argument, so the new state has to be
    // in the switch already.
    s.isHide = !s.isHide;
    // A null layer, or one that does not implement IDeveloperHideable, fails the cast and is
    // skipped.
    if (NimbLayerController* lc = NimbLayerController::Instance())
        for (const char* name : {"LMainMenu", "LGamePlay", "LMoney", "LMoneyBar"})
            if (auto* screen = dynamic_cast<IDeveloperHideable*>(lc->GetLayer(name))) screen->ShowHideUI();
    if (GamePlayController* gc = screens::Run())
        if (gc->_control) gc->_control->ShowHideUI();
}

}  // namespace zavrik
