#pragma once
// Silences a scene-placed sound source while sound effects are switched off.

#include "engine/Audio.h"
#include "engine/GameObject.h"

namespace zavrik {

class NimbAudioSub : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAudioSub)

    IAudioSource* mAudio = nullptr;  // the object's own source (not owned)

  protected:
    // Every enabling: the source is enabled exactly when sound is on.
    void OnEnable() override;
};

}  // namespace zavrik
