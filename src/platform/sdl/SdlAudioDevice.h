#pragma once
// Sound through SDL2_mixer. Every source plays on a mixer channel of its own while it plays; channels
// are pooled and the pool grows when every channel is busy. Clips of `streamFromSeconds` or longer
// (the music loops) are not decoded into memory but streamed from their file on the mixer's single
// music stream, so only one of them plays at a time: starting one takes the stream from the source
// that had it. Volumes, streamed or not, can change every frame (fades). Clips are WAV files found by
// resource path "Sounds/<name>".
//
// Without an audio device (a server, CI without SDL_AUDIODRIVER=dummy) the device logs one warning
// and runs silent: clips still load (their length from the WAV header) and sources report playing
// for the clip's length, advanced by Update(dt).

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "platform/detail/SoundFiles.h"

namespace zavrik {

class NullAudioDevice;

class SdlAudioDevice : public IAudioDevice {
  public:
    // `soundFolders` are searched in order for "<name>.wav". Starts SDL's audio subsystem when it is
    // not running and opens the default output (44.1 kHz stereo).
    explicit SdlAudioDevice(std::vector<std::string> soundFolders = detail::DefaultSoundFolders(),
                            float streamFromSeconds = kStreamFromSeconds);
    static constexpr float kStreamFromSeconds = 8.0f;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The same path gives the same handle. A missing file gives 0 and one warning per path; a file that
    // cannot be decoded gives 0 and an error line naming the file.
    ClipHandle LoadClip(const std::string& resourcePath) override;
    float ClipLength(ClipHandle clip) const override;
    // Sources may outlive the device; they then never play.
    std::unique_ptr<IAudioSource> CreateSource() override;
    void Update(float unscaledDeltaTime) override;
    // Holds every channel and the music stream (and lets them go on again).
    void SetPaused(bool paused) override;

    // True when no output device could be opened and sounds are simulated.
    bool IsSilent() const { return silent_ != nullptr; }
    // Mixer channels allocated so far (grows with the number of sounds at once).
    int ChannelCount() const;

    struct Mixer;

  private:
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<NullAudioDevice> silent_;
    bool ownsAudioSubsystem_ = false;
};

}  // namespace zavrik
