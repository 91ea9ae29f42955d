/*
 * Plays effects and music along two paths that share the switches and the clip lookup. An effect
 * borrows a player from the pool, and the player gives itself back when its clip ends. Music lives
 * on one channel whose fades are tweens owned by this game object. A change of track is held in
 * the completion callback of the fade-out, with changePending_ marking that it waits, so
 * cancelling the tweens drops the change too. Awake must run before the music calls, since it
 * makes the channel when none was authored.
 */
#include "services/NimbAudioController.h"

#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbAudioItem.h"
#include "services/NimbObjectPoolItem.h"
#include "services/NimbObjectPoolManager.h"
#include "services/detail/SilentAudioSource.h"

namespace zavrik {
namespace {

// Separate clip objects with one handle count as the same track, so they do not trigger a change.
// A null never matches, not even another null.
bool SameClip(const AudioClipPtr& a, const AudioClipPtr& b) {
    return a && b && (a == b || a->handle == b->handle);
}

constexpr int32_t kPlayersMadeInAdvance = 4;

}  // namespace

NimbAudioController::~NimbAudioController() = default;

NimbAudioController* NimbAudioController::InstanceOrNull() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbAudioController>() : nullptr;
}

NimbAudioController* NimbAudioController::Instance() {
    if (NimbAudioController* c = InstanceOrNull()) return c;
    return World::Current().CreateObject("NimbAudioController")->AddComponent<NimbAudioController>();
}

// ---- lifecycle ----

void NimbAudioController::Awake() {
    World& w = world();
    NimbAudioController* existing = w.Find<NimbAudioController>();
    // A second controller destroys its object and leaves isPrimary_ false, which keeps its Start
    // and OnDestroy from playing music, saving the switches or withdrawing the first one.
    if (existing && existing != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    isPrimary_ = true;
    audioCaches.clear();
    w.DontDestroyOnLoad(gameObject());

    if (!musicSource) musicSource = detail::CreateAudioSource(w);
    if (!poolNimbAudioItem) {
        GameObject* templ = w.CreateObject("NimbAudioItem", gameObject());
        // The template is kept inactive so that it is not itself a running player;
        // NimbAudioItem::Begin activates the borrowed copy.
        templ->SetActive(false);
        templ->AddComponent<NimbAudioItem>();
        templ->AddComponent<NimbObjectPoolItem>();
        GameObject* poolObject = w.CreateObject("PoolNimbAudioItem", gameObject());
        poolNimbAudioItem = poolObject->AddComponent<NimbObjectPoolManager>();
        poolNimbAudioItem->templateObject = templ;
        poolNimbAudioItem->amountFirst = kPlayersMadeInAdvance;
    }
    // A controller made on demand is usable before its first frame.
    LoadSwitches();
}

void NimbAudioController::Start() {
    if (!isPrimary_) return;
    LoadSwitches();
    if (isAutoPlayMusic && isMusicOn && musicClipDefault) PlayMusic(musicClipDefault);
}

void NimbAudioController::OnDestroy() {
    if (!isPrimary_) return;
    Save();
    world().Withdraw(this);
}

void NimbAudioController::LoadSwitches() {
    PreferenceStore& p = Store();
    // A missing key reads as 1, so both switches start on; a stored value other than 1 means off.
    isSoundOn = p.GetInt(KEY_SOUND_ON, 1) == 1;
    isMusicOn = p.GetInt(KEY_MUSIC_ON, 1) == 1;
    // The stored volumes are written but never read back.
    soundVolume = 1.0f;
    musicVolume = 0.5f;
}

PreferenceStore& NimbAudioController::Store() {
    return preferences ? *preferences : world().Get<PreferenceStore>();
}

// ---- clips ----

AudioClipPtr NimbAudioController::GetAudioByName(const std::string& name) {
    for (const AudioClipPtr& c : audios)
        if (c && c->name == name) return c;
    for (const AudioClipPtr& c : audioCaches)
        if (c && c->name == name) return c;
    if (name.empty()) return nullptr;
    IAudioDevice* device = world().platform().audio;
    if (!device) return nullptr;
    ClipHandle handle = device->LoadClip(std::string(PATH) + name);
    if (handle == 0) return nullptr;
    // Only a successful load reaches the cache, under the bare name without PATH, so that the next
    // call matches it in the loop above.
    auto clip = std::make_shared<AudioClip>(AudioClip{name, handle, device->ClipLength(handle)});
    audioCaches.push_back(clip);
    return clip;
}

// ---- sound effects ----

NimbAudioItem* NimbAudioController::Borrow() {
    if (!poolNimbAudioItem) return nullptr;
    return poolNimbAudioItem->BorrowObject<NimbAudioItem>(nullptr);
}

NimbAudioItem* NimbAudioController::PlaySound(const std::string& soundName, bool /*isLoop*/) {
    // Tested before the lookup so that a muted effect does not load its clip.
    if (!isSoundOn) return nullptr;
    return PlaySound(GetAudioByName(soundName), false);
}

NimbAudioItem* NimbAudioController::PlaySound(const AudioClipPtr& clip, bool isLoop) {
    if (!isSoundOn || !clip) return nullptr;
    NimbAudioItem* item = Borrow();
    if (!item) return nullptr;
    item->PlayAudio(clip, poolNimbAudioItem, soundVolume, isLoop);
    return item;
}

NimbAudioItem* NimbAudioController::PlaySound3D(const std::string& soundName, float x, float y, float z) {
    if (!isSoundOn) return nullptr;
    return PlaySound3D(GetAudioByName(soundName), x, y, z);
}

NimbAudioItem* NimbAudioController::PlaySound3D(const AudioClipPtr& clip, float x, float y, float z) {
    if (!isSoundOn || !clip) return nullptr;
    NimbAudioItem* item = Borrow();
    if (!item) return nullptr;
    // PlayAudio3D takes no pool, so it is set here; with a null poolManager, RemoveAudio would
    // only deactivate the player instead of giving it back.
    item->poolManager = Ref<NimbObjectPoolManager>(poolNimbAudioItem);
    item->PlayAudio3D(clip, x, y, z, soundVolume);
    return item;
}

// ---- music ----

void NimbAudioController::CancelFades() {
    // Cancels by owner, which covers the fade-out too: StopMusic keeps no reference to that tween,
    // while a fade-in has fadeIn_.
    world().tweens().Cancel(gameObject());
    changePending_ = false;
}

void NimbAudioController::PutOnChannel(AudioClipPtr clip) {
    musicClip_ = std::move(clip);
    musicSource->SetClip(musicClip_ ? musicClip_->handle : 0);
}

void NimbAudioController::PlayMusic(const std::string& musicName) {
    PlayMusic(GetAudioByName(musicName));
}

void NimbAudioController::PlayMusic(AudioClipPtr clip) {
    if (!clip) clip = musicClipDefault;
    if (!clip) return;  // nothing to play: leave the channel as it is
    if (!isMusicOn) {
        // With music off the clip is only placed on the channel; a later SetMusicOn(true) plays it
        // through StartMusic.
        CancelFades();
        PutOnChannel(std::move(clip));
        return;
    }
    if (!musicClip_) {
        CancelFades();
        PutOnChannel(std::move(clip));
        StartMusic();
        return;
    }
    if (SameClip(musicClip_, clip)) {
        if (changePending_) {
            // Back to the track that was fading out: drop the change and bring it back up.
            CancelFades();
            IAudioSource* source = musicSource.get();
            fadeIn_ = world()
                          .tweens()
                          .Value(gameObject(), source->GetVolume(), musicVolume, kFadeSeconds)
                          .SetIgnoreTimeScale()
                          .SetOnUpdate([source](float v) { source->SetVolume(v); })
                          .SetOnComplete([this, source] { source->SetVolume(musicVolume); });
        }
        return;
    }
    CancelFades();
    AudioClipPtr replaced = musicClip_;
    // Raised after CancelFades, which clears it. While it is true, a request for the old track can
    // still undo the change.
    changePending_ = true;
    StopMusic([this, clip, replaced] {
        changePending_ = false;
        // Switching from A to B stores A; going back to A finds it equal to the new clip and
        // clears it, so PlayMusicLast then does nothing.
        if (!lastMusicClip)
            lastMusicClip = replaced;
        else if (SameClip(lastMusicClip, clip))
            lastMusicClip.reset();
        PutOnChannel(clip);
        StartMusic();
    });
}

void NimbAudioController::PlayMusicLast() {
    if (lastMusicClip) PlayMusic(lastMusicClip);
}

void NimbAudioController::StartMusic() {
    fadeIn_.Cancel();
    IAudioSource* source = musicSource.get();
    source->SetLoop(true);
    // The volume drops to 0 before Play, so the track does not sound at its old level until the
    // first tween update.
    source->SetVolume(0);
    if (!isMusicOn) return;
    source->Play();
    // The completion callback reads musicVolume afresh: if it moves from 0.5 to 0.8 during the
    // fade, the channel ends at 0.8.
    fadeIn_ = world()
                  .tweens()
                  .Value(gameObject(), 0.0f, musicVolume, kFadeSeconds)
                  .SetIgnoreTimeScale()
                  .SetOnUpdate([source](float v) { source->SetVolume(v); })
                  .SetOnComplete([this, source] { source->SetVolume(musicVolume); });
}

void NimbAudioController::StopMusic(std::function<void()> onStopDone) {
    // A fade-in still running would fight the fade-out (or raise a stopped channel) otherwise.
    fadeIn_.Cancel();
    IAudioSource* source = musicSource.get();
    // Stops the channel before calling back, because the callback from PlayMusic puts the next
    // clip on it and plays.
    auto finish = [source, done = std::move(onStopDone)] {
        source->SetVolume(0);
        source->Stop();
        if (done) done();
    };
    if (!isMusicOn) {
        finish();
        return;
    }
    // Starts from the current volume, not musicVolume: a track caught at 0.2 in its fade-in goes
    // down from 0.2 without a jump.
    world()
        .tweens()
        .Value(gameObject(), source->GetVolume(), 0.0f, kFadeSeconds)
        .SetIgnoreTimeScale()
        .SetOnUpdate([source](float v) { source->SetVolume(v); })
        .SetOnComplete(std::move(finish));
}

// ---- switches ----

void NimbAudioController::SetSoundOn(bool on) {
    isSoundOn = on;
    Save();
}

void NimbAudioController::SetMusicOn(bool on) {
    // Set first because both calls read it: StopMusic then finds music off and stops at once
    // instead of fading.
    isMusicOn = on;
    if (on)
        StartMusic();
    else
        StopMusic(nullptr);
    Save();
}

void NimbAudioController::SetSoundVolume(float v) {
    soundVolume = v;
    isSoundOn = v > 0;
    Save();
}

void NimbAudioController::SetMusicVolume(float v) {
    musicVolume = v;
    isMusicOn = v > 0;
    musicSource->SetVolume(v);
    Save();
}

void NimbAudioController::Save() {
    PreferenceStore& p = Store();
    p.SetInt(KEY_SOUND_ON, isSoundOn ? 1 : 0);
    p.SetInt(KEY_MUSIC_ON, isMusicOn ? 1 : 0);
    p.SetFloat(KEY_SOUND_VOLUME, soundVolume);
    p.SetFloat(KEY_MUSIC_VOLUME, musicVolume);
}

}  // namespace zavrik
