#pragma once
// A pooled sound player: plays one clip once, then goes back to its pool the frame after the clip
// has ended.

#include <memory>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "services/AudioClip.h"

namespace zavrik {

class NimbObjectPoolManager;

class NimbAudioItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAudioItem)
    NimbAudioItem() = default;
    // A copy gets a source of its own (made when first needed), never the original's.
    NimbAudioItem(const NimbAudioItem& o) : Behaviour(o) {}
    ~NimbAudioItem() override;

    Ref<NimbObjectPoolManager> poolManager;  // where the player goes back to (null: just hidden)
    bool isPlay = false;                     // a clip was started and the player is not back yet

    // This player's sound source, made from the world's audio device on first use.
    IAudioSource& mAudio();
    // The clip being played (null when idle).
    const AudioClipPtr& clip() const { return clip_; }

    // Plays `clip` once, flat (not spatialised), at `volume` (0..1). Sound effects never loop: a
    // true `isLoop` is ignored, as every caller of the sound service passes false.
    void PlayAudio(AudioClipPtr clip, NimbObjectPoolManager* pool, float volume, bool isLoop);
    // Plays `clip` once, fully spatialised, from the world position (x, y, z).
    void PlayAudio3D(AudioClipPtr clip, float x, float y, float z, float volume);
    // Stops tracking the clip and gives the player back to its pool (which deactivates it).
    void RemoveAudio();

  protected:
    void Update() override;

  private:
    void Begin(AudioClipPtr clip, float volume, float spatialBlend);

    std::unique_ptr<IAudioSource> source_;
    AudioClipPtr clip_;
};

}  // namespace zavrik
