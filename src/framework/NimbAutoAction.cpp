#include "framework/NimbAutoAction.h"

#include "services/Extensions.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbAutoAction::OnCloned(const CloneMap& map) {
    RemapRef(nimbCountDown, map);
    RemapRef(btAction, map);
}

void NimbAutoAction::OnEnable() {
    if (countdown <= 0) return;
    if (NimbCountDownLite* cd = nimbCountDown.Get()) {
        cd->SetSeconds(countdown);
        cd->StartCountDown();
    }
    // The delayed call belongs to this behaviour: disabling it drops the pending action.
    Extensions::StartDelayAction(this, countdown, [this] { Act(); });
}

void NimbAutoAction::Act() {
    if (Button* b = btAction.Get()) b->onClick.Invoke();
    actionCallback.Invoke();
    if (autoHide) gameObject()->SetActive(false);
}

}  // namespace zavrik
