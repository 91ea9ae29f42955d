#pragma once
// A sound source that plays nothing, for worlds without an audio device (headless runs). It keeps
// the settings it is given so the code above it behaves the same; it never reports playing.

#include <memory>

#include "engine/Audio.h"
#include "engine/World.h"

namespace zavrik::detail {

class SilentAudioSource final : public IAudioSource {
  public:
    void SetClip(ClipHandle clip) override { clip_ = clip; }
    ClipHandle GetClip() const override { return clip_; }
    void SetVolume(float volume) override { volume_ = volume; }
    float GetVolume() const override { return volume_; }
    void SetLoop(bool) override {}
    void SetSpatialBlend(float) override {}
    void SetEnabled(bool) override {}
    void Play() override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }

  private:
    ClipHandle clip_ = 0;
    float volume_ = 1;
};

// A source from the world's audio device, or a silent one when it has none.
inline std::unique_ptr<IAudioSource> CreateAudioSource(World& world) {
    if (IAudioDevice* device = world.platform().audio)
        if (auto source = device->CreateSource()) return source;
    return std::make_unique<SilentAudioSource>();
}

}  // namespace zavrik::detail
