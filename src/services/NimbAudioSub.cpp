/*
 * Sets the attached source on each enabling, leaving it on when no controller exists.
 */
#include "services/NimbAudioSub.h"

#include "services/NimbAudioController.h"

namespace zavrik {

void NimbAudioSub::OnEnable() {
    NimbAudioController* c = NimbAudioController::InstanceOrNull();
    if (mAudio) mAudio->SetEnabled(!c || c->isSoundOn);
}

}  // namespace zavrik
