#pragma once
// A silent sound device for tests, tools and machines without audio. Clips are the WAV files the
// real device would play; their lengths come from the file headers, and sources "play" for that long
// as Update(dt) advances time, so code that waits for a sound to end behaves as it would with sound.

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "platform/detail/SoundFiles.h"

namespace zavrik {

class NullAudioDevice : public IAudioDevice {
  public:
    // `soundFolders` are searched in order for "<name>.wav" (see detail::FindSoundFile).
    explicit NullAudioDevice(std::vector<std::string> soundFolders = detail::DefaultSoundFolders());
    ~NullAudioDevice() override;
    NullAudioDevice(const NullAudioDevice&) = delete;
    NullAudioDevice& operator=(const NullAudioDevice&) = delete;

    // The same path gives the same handle. A missing file gives 0 and one warning per path; a file that is
    // not a readable WAV gives 0 and an error line naming the file.
    ClipHandle LoadClip(const std::string& resourcePath) override;
    float ClipLength(ClipHandle clip) const override;
    // Sources may outlive the device; they then never play.
    std::unique_ptr<IAudioSource> CreateSource() override;
    // Advances every playing source by `unscaledDeltaTime` seconds; one-shots past their end stop.
    void Update(float unscaledDeltaTime) override;

    // A clip of `seconds` under `resourcePath` without any file behind it.
    ClipHandle AddClip(const std::string& resourcePath, float seconds);
    // Sources playing right now.
    size_t PlayingCount() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace zavrik
