/*
 * Plays clips through SDL_mixer, or hands everything to a NullAudioDevice when no output opens.
 * The device loads clips into a Mixer that it shares with the sources it creates; a source looks
 * up its handle there and starts either a decoded chunk on a channel or the music stream. Neither
 * is reserved for a source: the Mixer records who last started each one, and a source checks that
 * record before it halts, fades or queries anything. Once the device is destroyed the open flag is
 * down, so surviving sources make no mixer calls.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Math.h"
#include "platform/detail/WavInfo.h"
#include "platform/headless/NullAudioDevice.h"

namespace zavrik {

class SdlAudioSource;

struct SdlAudioDevice::Mixer {
    bool open = false;
    int frequency = 0, channels = 0, bytesPerFrame = 0;
    std::vector<std::string> folders;
    float streamFromSeconds = 0;
    // A loaded clip has exactly one of the two pointers set, which is how Play tells a streamed
    // clip from a decoded one.
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // decoded in memory, played on a channel
        Mix_Music* music = nullptr;  // streamed from its file on the mixer's one music stream
        float seconds = 0;
    };
    std::vector<Clip> clips;  // handle - 1
    std::unordered_map<std::string, ClipHandle> byPath;
    detail::MissingSounds missing;
    std::vector<const SdlAudioSource*> owner;    // by mixer channel: the source that last started it
    const SdlAudioSource* musicOwner = nullptr;  // the source that last started the music stream

    // Handle 0, a handle past the end and a streamed clip all give nullptr.
    Mix_Chunk* Chunk(ClipHandle c) const {
        return c >= 1 && c <= clips.size() ? clips[c - 1].chunk : nullptr;
    }
    Mix_Music* Music(ClipHandle c) const {
        return c >= 1 && c <= clips.size() ? clips[c - 1].music : nullptr;
    }

    // A channel that is not playing, growing the pool when all are busy; -1 when none can be had.
    int FreeChannel() {
        // The owner entries are not consulted: a channel whose sound has ended counts as free even
        // while a source is still recorded on it. That source loses the channel when Play writes
        // the next owner.
        for (size_t ch = 0; ch < owner.size(); ++ch)
            if (Mix_Playing(static_cast<int>(ch)) == 0) return static_cast<int>(ch);
        // The pool doubles, to at least 8: with 16 busy channels it asks for 32 and returns 16,
        // the first new index. owner grows along with it, so a returned channel can always be used
        // as an index into owner.
        int grown = Mix_AllocateChannels(std::max<int>(8, static_cast<int>(owner.size()) * 2));
        if (grown <= static_cast<int>(owner.size())) return -1;
        int first = static_cast<int>(owner.size());
        owner.resize(static_cast<size_t>(grown), nullptr);
        return first;
    }
};

namespace {

int MixVolume(float v) {
    // SDL_mixer takes whole volumes from 0 to 128, so 0.3 gives 38.4 and is rounded to 38.
    return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

class SdlAudioSource : public IAudioSource {
  public:
    explicit SdlAudioSource(std::shared_ptr<SdlAudioDevice::Mixer> m) : mixer_(std::move(m)) {}
    ~SdlAudioSource() override { Stop(); }

    void SetClip(ClipHandle clip) override {
        if (clip != clip_) Stop();  // a new clip stops the old one
        clip_ = clip;
    }
    ClipHandle GetClip() const override { return clip_; }
    void SetVolume(float v) override {
        volume_ = Clamp01(v);
        // Without the ownership test, fading a source whose sound has ended could change the sound
        // of the source that has the channel now.
        if (Owns()) Mix_Volume(channel_, enabled_ ? MixVolume(volume_) : 0);
        if (OwnsMusic()) Mix_VolumeMusic(enabled_ ? MixVolume(volume_) : 0);
    }
    float GetVolume() const override { return volume_; }
    // Read only when Play starts a clip, so a change does not reach a sound that is already
    // running.
    void SetLoop(bool loop) override { loop_ = loop; }
    void SetSpatialBlend(float) override {}  // no positional sound on this backend
    // Enabling again does not resume what was stopped; it only lets the next Play through.
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (!enabled) Stop();
    }
    void Play() override {
        if (Mix_Music* music = mixer_->open && enabled_ ? mixer_->Music(clip_) : nullptr) {
            PlayStream(music);
            return;
        }
        Mix_Chunk* chunk = mixer_->open && enabled_ ? mixer_->Chunk(clip_) : nullptr;
        if (!chunk) return;
        // A source starts again on the channel it still owns, so a repeated Play cuts its earlier
        // sound short instead of layering a second one over it.
        int ch = Owns() ? channel_ : mixer_->FreeChannel();
        if (ch < 0) {
            log::Warn("No free mixer channel; a sound is skipped");
            return;
        }
        Mix_HaltChannel(ch);
        Mix_Volume(ch, MixVolume(volume_));
        if (Mix_PlayChannel(ch, chunk, loop_ ? -1 : 0) < 0) {
            log::Warn("A sound cannot be played: {}", Mix_GetError());
            mixer_->owner[static_cast<size_t>(ch)] = nullptr;
            channel_ = -1;
            return;
        }
        mixer_->owner[static_cast<size_t>(ch)] = this;
        channel_ = ch;
    }
    void Stop() override {
        if (OwnsMusic()) {
            Mix_HaltMusic();
            mixer_->musicOwner = nullptr;
        }
        if (Owns()) {
            Mix_HaltChannel(channel_);
            mixer_->owner[static_cast<size_t>(channel_)] = nullptr;
        }
        channel_ = -1;
    }
    bool IsPlaying() const override {
        // Ownership is tested first because the channel may be busy with another source's sound.
        // SDL_mixer counts paused sounds as playing, so this stays true during SetPaused(true).
        return (Owns() && Mix_Playing(channel_) != 0) || (OwnsMusic() && Mix_PlayingMusic() != 0);
    }

  private:
    // A long clip: there is one stream, so starting it takes it over from any other source.
    void PlayStream(Mix_Music* music) {
        if (Owns()) {
            Mix_HaltChannel(channel_);
            mixer_->owner[static_cast<size_t>(channel_)] = nullptr;
        }
        channel_ = -1;
        // The previous owner is not told; its OwnsMusic turns false once musicOwner changes below,
        // so its later Stop leaves the new music alone.
        Mix_HaltMusic();
        Mix_VolumeMusic(MixVolume(volume_));
        if (Mix_PlayMusic(music, loop_ ? -1 : 0) < 0) {
            log::Warn("Music cannot be played: {}", Mix_GetError());
            mixer_->musicOwner = nullptr;
            return;
        }
        mixer_->musicOwner = this;
    }
    bool OwnsMusic() const { return mixer_->open && mixer_->musicOwner == this; }

    // True while the channel this source last started has not been taken by another source.
    bool Owns() const {
        return mixer_->open && channel_ >= 0 && static_cast<size_t>(channel_) < mixer_->owner.size() &&
               mixer_->owner[static_cast<size_t>(channel_)] == this;
    }

    std::shared_ptr<SdlAudioDevice::Mixer> mixer_;
    ClipHandle clip_ = 0;
    float volume_ = 1;
    bool loop_ = false, enabled_ = true;
    // Keeps its value after the sound ends by itself, so it means something only together with
    // Owns().
    int channel_ = -1;
};

SdlAudioDevice::SdlAudioDevice(std::vector<std::string> soundFolders, float streamFromSeconds)
    : mixer_(std::make_shared<Mixer>()) {
    // Copied, not moved, because the silent fallback below still needs the parameter.
    mixer_->folders = soundFolders;
    mixer_->streamFromSeconds = streamFromSeconds;
    std::string why;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            why = SDL_GetError();
        else
            ownsAudioSubsystem_ = true;
    }
    if (why.empty() && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) why = Mix_GetError();
    if (why.empty()) {
        Uint16 format = 0;
        Mix_QuerySpec(&mixer_->frequency, &format, &mixer_->channels);
        // One frame holds a sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
        // LoadClip divides by this times the frequency, so the device counts as open only when
        // both are positive.
        mixer_->bytesPerFrame = mixer_->channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        int n = Mix_AllocateChannels(16);
        mixer_->owner.assign(static_cast<size_t>(std::max(0, n)), nullptr);
        mixer_->open = mixer_->frequency > 0 && mixer_->bytesPerFrame > 0;
        if (!mixer_->open) {
            why = "the device reports no usable format";
            Mix_CloseAudio();
        }
    }
    if (!mixer_->open) {
        log::Warn("No audio output ({}); sounds are silent", why);
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that the destructor does not quit the subsystem a second time.
        ownsAudioSubsystem_ = false;
        silent_ = std::make_unique<NullAudioDevice>(std::move(soundFolders));
    }
}

SdlAudioDevice::~SdlAudioDevice() {
    if (mixer_->open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        mixer_->open = false;
        mixer_->musicOwner = nullptr;
        // Clips are freed after playback is halted, since a playing channel reads from its chunk,
        // and before the mixer closes.
        for (auto& c : mixer_->clips) {
            if (c.chunk) Mix_FreeChunk(c.chunk);
            if (c.music) Mix_FreeMusic(c.music);
        }
        mixer_->clips.clear();
        Mix_CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipHandle SdlAudioDevice::LoadClip(const std::string& resourcePath) {
    if (silent_) return silent_->LoadClip(resourcePath);
    auto& M = *mixer_;
    // Only successful loads are stored, so a path that failed is searched for again on the next
    // call.
    if (auto it = M.byPath.find(resourcePath); it != M.byPath.end()) return it->second;
    auto file = detail::FindSoundFile(M.folders, resourcePath);
    if (!file) {
        M.missing.Report(resourcePath, M.folders);
        return 0;
    }
    // Long clips (the music loops) stream from their file instead of sitting decoded in memory.
    detail::WavInfo info = detail::ReadWavFile(*file);
    // A file whose header is not accepted goes on to Mix_LoadWAV, which has the last word. A
    // threshold of 0 or less turns streaming off.
    if (info.Ok() && M.streamFromSeconds > 0 && info.Seconds() >= M.streamFromSeconds) {
        Mix_Music* music = Mix_LoadMUS(file->c_str());
        if (!music) {
            log::Error("Sound file {} cannot be used: {}", *file, Mix_GetError());
            return 0;
        }
        M.clips.push_back({nullptr, music, static_cast<float>(info.Seconds())});
        // Taken after the push, so the first clip gets 1 and 0 stays free to mean no clip.
        auto handle = static_cast<ClipHandle>(M.clips.size());
        M.byPath.emplace(resourcePath, handle);
        return handle;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
    if (!chunk) {
        log::Error("Sound file {} cannot be used: {}", *file, Mix_GetError());
        return 0;
    }
    // Mix_LoadWAV converts to the output format, so alen counts output bytes: at 44100 Hz and 4
    // bytes a frame, 352800 bytes last 2 seconds.
    float seconds = static_cast<float>(chunk->alen) / static_cast<float>(M.bytesPerFrame * M.frequency);
    M.clips.push_back({chunk, nullptr, seconds});
    auto handle = static_cast<ClipHandle>(M.clips.size());
    M.byPath.emplace(resourcePath, handle);
    return handle;
}

float SdlAudioDevice::ClipLength(ClipHandle clip) const {
    if (silent_) return silent_->ClipLength(clip);
    return clip >= 1 && clip <= mixer_->clips.size() ? mixer_->clips[clip - 1].seconds : 0.0f;
}

std::unique_ptr<IAudioSource> SdlAudioDevice::CreateSource() {
    if (silent_) return silent_->CreateSource();
    return std::make_unique<SdlAudioSource>(mixer_);
}

void SdlAudioDevice::Update(float dt) {
    // SDL_mixer advances by itself; only simulated sounds need to be told the time.
    if (silent_) silent_->Update(dt);
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (!mixer_->open) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

int SdlAudioDevice::ChannelCount() const {
    return static_cast<int>(mixer_->owner.size());
}

}  // namespace zavrik
