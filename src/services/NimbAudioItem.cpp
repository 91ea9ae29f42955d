/*
 * Runs one pooled player through a cycle: a play call fills and starts its source, Update polls
 * that source, and once it has stopped RemoveAudio clears the player and hands it back. isPlay
 * gates the polling, so an idle player does not create a source.
 */
#include "services/NimbAudioItem.h"

#include "services/NimbObjectPoolManager.h"
#include "services/detail/SilentAudioSource.h"

namespace zavrik {

NimbAudioItem::~NimbAudioItem() = default;

IAudioSource& NimbAudioItem::mAudio() {
    if (!source_) source_ = detail::CreateAudioSource(gameObject()->world());
    return *source_;
}

void NimbAudioItem::PlayAudio(AudioClipPtr clip, NimbObjectPoolManager* pool, float volume, bool /*isLoop*/) {
    poolManager = Ref<NimbObjectPoolManager>(pool);
    Begin(std::move(clip), volume, 0.0f);
}

void NimbAudioItem::PlayAudio3D(AudioClipPtr clip, float x, float y, float z, float volume) {
    gameObject()->transform().SetPosition({x, y, z});
    Begin(std::move(clip), volume, 1.0f);
}

void NimbAudioItem::Begin(AudioClipPtr clip, float volume, float spatialBlend) {
    clip_ = std::move(clip);
    IAudioSource& source = mAudio();
    source.SetClip(clip_ ? clip_->handle : 0);
    source.SetVolume(volume);
    source.SetLoop(false);
    source.SetSpatialBlend(spatialBlend);
    source.SetEnabled(true);
    // The object is activated before Play, as a borrowed player may still be inactive.
    gameObject()->SetActive(true);
    source.Play();
    isPlay = true;
}

void NimbAudioItem::RemoveAudio() {
    isPlay = false;
    clip_.reset();
    // source_ is tested directly because mAudio() would create a source just to stop it.
    if (source_) {
        source_->Stop();
        source_->SetClip(0);
    }
    if (NimbObjectPoolManager* pool = poolManager.Get())
        pool->GiveBackObject(gameObject());
    else
        gameObject()->SetActive(false);
}

void NimbAudioItem::Update() {
    if (isPlay && !mAudio().IsPlaying()) RemoveAudio();
}

}  // namespace zavrik
