#include "services/NimbAudioSub.h"

#include "services/NimbAudioController.h"

namespace zavrik {

void NimbAudioSub::OnEnable() {
    if (mAudio) mAudio->SetEnabled(NimbAudioController::isSoundOn);
}

}  // namespace zavrik
