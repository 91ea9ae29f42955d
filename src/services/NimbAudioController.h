#pragma once
// The single audio service: one looping music channel with one-second fades between tracks, and
// one-shot sound effects played by pooled players. Clips are found by name: the authored list,
// then the clips already loaded, then the resources under "Sounds/".
//
//   NimbAudioController::Instance()->PlaySound("sfx_buttonclick", false);
//   NimbAudioController::Instance()->PlayMusic("bgm_menu");
//
// The switches persist as "GAME_SOUND_ON" / "GAME_MUSIC_ON" (1 or 0) with the two volumes beside
// them. Music fades run in real time, so a paused game never leaves a track half faded or a change
// of track waiting.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "services/AudioClip.h"

namespace zavrik {

class NimbAudioItem;
class NimbObjectPoolManager;
class PreferenceStore;

// The key-value store the switches are kept in.
class NimbAudioPreferences {
  public:
    virtual ~NimbAudioPreferences() = default;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
};

class NimbAudioController : public Behaviour {
  public:
    static constexpr const char* PATH = "Sounds/";
    static constexpr const char* KEY_SOUND_ON = "GAME_SOUND_ON";
    static constexpr const char* KEY_MUSIC_ON = "GAME_MUSIC_ON";
    static constexpr const char* KEY_SOUND_VOLUME = "GAME_SOUND_VOLUME";
    static constexpr const char* KEY_MUSIC_VOLUME = "GAME_MUSIC_VOLUME";
    static constexpr float kFadeSeconds = 1.0f;

    // The switches (read by the settings screen and by NimbAudioSub).
    bool isSoundOn = true;
    bool isMusicOn = true;
    float soundVolume = 1.0f;
    float musicVolume = 0.5f;

    // The controller of the current world; one is made (kept across scene loads) when there is none.
    static NimbAudioController* Instance();
    // The controller of the current world, or null.
    static NimbAudioController* InstanceOrNull();

    // Authored parts; those left empty are made when the controller wakes.
    NimbObjectPoolManager* poolNimbAudioItem = nullptr;  // players for sound effects
    std::unique_ptr<IAudioSource> musicSource;           // the music channel
    AudioClipPtr musicClipDefault;
    std::vector<AudioClipPtr> audios;       // searched first, by clip name
    std::vector<AudioClipPtr> audioCaches;  // clips loaded from resources in this process
    bool isAutoPlayMusic = false;
    AudioClipPtr lastMusicClip;  // the track replaced by the last change of track
    // Where the switches persist (not owned); null means the world's preference store.
    PreferenceStore* preferences = nullptr;

    // A sound effect by name; null when sound is off or the name has no clip. Never loops.
    NimbAudioItem* PlaySound(const std::string& soundName, bool isLoop);
    NimbAudioItem* PlaySound(const AudioClipPtr& clip, bool isLoop);
    // The same, fully spatialised at the world position (x, y, z).
    NimbAudioItem* PlaySound3D(const std::string& soundName, float x, float y, float z);
    NimbAudioItem* PlaySound3D(const AudioClipPtr& clip, float x, float y, float z);

    // Changes the track (a name without a clip means the default track). Playing the track that is
    // already on does nothing; another track fades out over 1 s, then the new one fades in.
    void PlayMusic(const std::string& musicName);
    void PlayMusic(AudioClipPtr clip);
    // Goes back to the track the last change replaced, when there is one.
    void PlayMusicLast();
    // Restarts the channel's track from its beginning with a fade-in (silent while music is off).
    void StartMusic();
    // Fades the channel out (at once when music is off), stops it and then calls `onStopDone`.
    void StopMusic(std::function<void()> onStopDone);

    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    // Volumes 0..1; a volume of 0 also switches the sound (or music) off, above 0 on.
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);
    void Save();

    // The clip of that name, or null (looked up again on every call while missing).
    AudioClipPtr GetAudioByName(const std::string& name);
    void ClearAudioCache() { audioCaches.clear(); }

    // The clip the music channel holds (null when none).
    const AudioClipPtr& musicClip() const { return musicClip_; }
    // Whether a change of track is waiting for the old track to fade out.
    bool IsChangingTrack() const { return changePending_; }

    ~NimbAudioController() override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void LoadSwitches();
    void PutOnChannel(AudioClipPtr clip);
    void CancelFades();
    PreferenceStore& Store();
    NimbAudioItem* Borrow();

    bool isPrimary_ = false;
    bool changePending_ = false;
    AudioClipPtr musicClip_;
    TweenRef fadeIn_;
};

}  // namespace zavrik
