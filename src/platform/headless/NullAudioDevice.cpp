/*
 * Simulates playback by counting down clip lengths instead of making sound. Loading a clip stores
 * its length under a handle, starting a source copies that length into its remaining time, and
 * each device update subtracts the elapsed time until the source stops. Device and sources share
 * one state object, which lives until the last of them is gone.
 */
#include "platform/headless/NullAudioDevice.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Log.h"
#include "platform/detail/WavInfo.h"

namespace zavrik {

class NullAudioSource;

struct NullAudioDevice::State {
    std::vector<std::string> folders;
    std::vector<float> lengths;  // by handle - 1
    // Keyed by the path exactly as given. Failed loads are not stored, so a later call searches
    // the folders again.
    std::unordered_map<std::string, ClipHandle> byPath;
    detail::MissingSounds missing;
    // Not owned: each source adds itself when built and removes itself when destroyed, so no dead
    // pointer stays for Update to follow.
    std::vector<NullAudioSource*> sources;
    bool alive = true;

    // Handle 0 and handles beyond the list give length 0 instead of an out-of-range read.
    float Length(ClipHandle c) const { return c >= 1 && c <= lengths.size() ? lengths[c - 1] : 0.0f; }
};

class NullAudioSource : public IAudioSource {
  public:
    explicit NullAudioSource(std::shared_ptr<NullAudioDevice::State> s) : state_(std::move(s)) {
        state_->sources.push_back(this);
    }
    ~NullAudioSource() override {
        auto& v = state_->sources;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    void SetClip(ClipHandle clip) override {
        // Setting the same clip again leaves it playing.
        if (clip != clip_) playing_ = false;  // a new clip stops the old one
        clip_ = clip;
    }
    ClipHandle GetClip() const override { return clip_; }
    void SetVolume(float v) override { volume_ = std::clamp(v, 0.0f, 1.0f); }
    float GetVolume() const override { return volume_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    void SetSpatialBlend(float) override {}
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        // Enabling the source later does not resume it; Play() must be called again.
        if (!enabled) playing_ = false;
    }
    void Play() override {
        if (!enabled_ || clip_ == 0 || !state_->alive) return;
        playing_ = true;
        // Playing again while already playing restarts from the full length.
        remaining_ = state_->Length(clip_);
    }
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override { return playing_; }

    void Advance(float dt) {
        // A looping source keeps its remaining time frozen, so turning the loop off lets it run
        // down from there. A 0.5 s one-shot updated by 0.2 s stops on the third update.
        if (!playing_ || loop_) return;
        remaining_ -= dt;
        if (remaining_ <= 0) playing_ = false;
    }

  private:
    std::shared_ptr<NullAudioDevice::State> state_;
    ClipHandle clip_ = 0;
    float volume_ = 1;
    bool loop_ = false, enabled_ = true, playing_ = false;
    float remaining_ = 0;
};

NullAudioDevice::NullAudioDevice(std::vector<std::string> soundFolders) : state_(std::make_shared<State>()) {
    state_->folders = std::move(soundFolders);
}

NullAudioDevice::~NullAudioDevice() {
    // Surviving sources read this flag in Play(). Those still playing are stopped as well, since
    // no further update will run them down.
    state_->alive = false;
    for (auto* s : state_->sources) s->Stop();
}

ClipHandle NullAudioDevice::LoadClip(const std::string& resourcePath) {
    // Clips registered through AddClip are found here too, so they need no file.
    if (auto it = state_->byPath.find(resourcePath); it != state_->byPath.end()) return it->second;
    auto file = detail::FindSoundFile(state_->folders, resourcePath);
    if (!file) {
        state_->missing.Report(resourcePath, state_->folders);
        return 0;
    }
    detail::WavInfo info = detail::ReadWavFile(*file);
    if (!info.Ok()) {
        log::Error("Sound file {} cannot be used: {}", *file, info.error);
        return 0;
    }
    return AddClip(resourcePath, static_cast<float>(info.Seconds()));
}

ClipHandle NullAudioDevice::AddClip(const std::string& resourcePath, float seconds) {
    // Handles are positions in this list plus one, so entries must not be removed or reordered.
    // Adding a path again points it to a new handle, while the old handle keeps its length.
    state_->lengths.push_back(std::max(0.0f, seconds));
    auto handle = static_cast<ClipHandle>(state_->lengths.size());
    state_->byPath[resourcePath] = handle;
    return handle;
}

float NullAudioDevice::ClipLength(ClipHandle clip) const {
    return state_->Length(clip);
}

std::unique_ptr<IAudioSource> NullAudioDevice::CreateSource() {
    return std::make_unique<NullAudioSource>(state_);
}

void NullAudioDevice::Update(float dt) {
    for (auto* s : state_->sources) s->Advance(dt);
}

size_t NullAudioDevice::PlayingCount() const {
    return static_cast<size_t>(std::count_if(state_->sources.begin(), state_->sources.end(),
                                             [](auto* s) { return s->IsPlaying(); }));
}

}  // namespace zavrik
