#include "framework/NimbAutoHideObject.h"

#include "engine/Routine.h"

namespace zavrik {
namespace {
// The wait is read after the end of the frame, so a value set right after enabling counts.
Routine HideLater(NimbAutoHideObject* self) {
    co_await WaitEndOfFrame();
    co_await WaitSeconds(self->timeHide);
    self->gameObject()->SetActive(false);
}
}  // namespace

void NimbAutoHideObject::OnEnable() {
    StartCoroutine(HideLater(this));
}

}  // namespace zavrik
