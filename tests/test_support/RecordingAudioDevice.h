#pragma once
// An audio device for tests: clips exist when a test adds them, playback is simulated in step
// with the world's frames, and everything that was played is written down (which clip, at which
// volume, looped or not, flat or spatial), together with every volume a source was given, so
// music fades can be followed frame by frame.
//
//   RecordingAudioDevice audio;           // declare before the World so it outlives it
//   World world;
//   audio.Attach(world);                  // playback advances with each world.Step
//   audio.AddClip("Sounds/sfx_win", 0.4f);
//   ...
//   EXPECT_EQ(audio.Played(), (std::vector<std::string>{"sfx_win"}));

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/World.h"

namespace zavrik {

class RecordingAudioDevice : public IAudioDevice {
  public:
    struct SourceState {
        int id = 0;
        ClipHandle clip = 0;
        float volume = 1;
        bool loop = false;
        float spatialBlend = 0;
        bool enabled = true;
        bool playing = false;
        float position = 0;          // seconds into the clip
        std::vector<float> volumes;  // every volume set, in order
    };
    struct Event {
        enum class Kind { Play, Stop, End };
        Kind kind = Kind::Play;
        int source = 0;
        std::string clip;  // clip name (the last part of its path); empty for none
        float volume = 0;
        bool loop = false;
        float spatialBlend = 0;
        bool enabled = true;
        double at = 0;  // device time in seconds
    };

    // Makes `path` ("Sounds/sfx_win") loadable; the clip lasts `seconds`.
    ClipHandle AddClip(const std::string& path, float seconds = 0.5f) {
        auto& s = *shared_;
        ClipHandle h = ClipHandle(s.clips.size() + 1);
        s.clips.push_back({path, seconds});
        s.byPath[path] = h;
        return h;
    }
    // Every LoadClip request for `path`, found or not.
    int LoadCount(const std::string& path) const {
        auto it = loads_.find(path);
        return it == loads_.end() ? 0 : it->second;
    }
    std::string ClipName(ClipHandle h) const { return shared_->Name(h); }

    ClipHandle LoadClip(const std::string& resourcePath) override {
        ++loads_[resourcePath];
        auto it = shared_->byPath.find(resourcePath);
        return it == shared_->byPath.end() ? 0 : it->second;
    }
    float ClipLength(ClipHandle clip) const override { return shared_->Length(clip); }
    std::unique_ptr<IAudioSource> CreateSource() override {
        auto state = std::make_shared<SourceState>();
        state->id = int(shared_->sources.size()) + 1;
        shared_->sources.push_back(state);
        return std::make_unique<Source>(shared_, state);
    }
    // Advances every playing source; a clip that is not looped ends after its length.
    void Update(float dt) override {
        auto& s = *shared_;
        s.now += dt;
        for (auto& src : s.sources) {
            if (!src->playing) continue;
            src->position += dt;
            float len = s.Length(src->clip);
            if (src->position < len) continue;
            if (src->loop && len > 0) {
                src->position = std::fmod(src->position, len);
            } else {
                src->playing = false;
                s.Record(Event::Kind::End, *src);
            }
        }
    }
    // Steps playback with each frame of `world` (real time), before its behaviours update.
    // The world advances its audio device's playback at the start of every frame.
    void Attach(World& world) { world.platform().audio = this; }

    const std::vector<Event>& Events() const { return shared_->events; }
    void ClearEvents() { shared_->events.clear(); }
    // Names of the clips started, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& e : shared_->events)
            if (e.kind == Event::Kind::Play) out.push_back(e.clip);
        return out;
    }
    // The state of a source this device made (asserts on a foreign one).
    const SourceState& State(const IAudioSource& source) const {
        auto* own = dynamic_cast<const Source*>(&source);
        if (!own) std::abort();
        return *own->state;
    }
    size_t SourceCount() const { return shared_->sources.size(); }
    size_t PlayingCount() const {
        size_t n = 0;
        for (auto& s : shared_->sources)
            if (s->playing) ++n;
        return n;
    }
    double Now() const { return shared_->now; }

  private:
    struct Clip {
        std::string path;
        float length;
    };
    // Shared with the sources, which may outlive the device.
    struct Shared {
        std::vector<Clip> clips;
        std::map<std::string, ClipHandle> byPath;
        std::vector<std::shared_ptr<SourceState>> sources;
        std::vector<Event> events;
        double now = 0;

        float Length(ClipHandle h) const { return h >= 1 && h <= clips.size() ? clips[h - 1].length : 0; }
        std::string Name(ClipHandle h) const {
            if (h < 1 || h > clips.size()) return {};
            const std::string& p = clips[h - 1].path;
            size_t slash = p.rfind('/');
            return slash == std::string::npos ? p : p.substr(slash + 1);
        }
        void Record(Event::Kind kind, const SourceState& s) {
            events.push_back({kind, s.id, Name(s.clip), s.volume, s.loop, s.spatialBlend, s.enabled, now});
        }
    };
    struct Source final : IAudioSource {
        Source(std::shared_ptr<Shared> sh, std::shared_ptr<SourceState> st)
            : shared(std::move(sh)), state(std::move(st)) {}
        void SetClip(ClipHandle clip) override {
            if (clip != state->clip) {
                state->playing = false;
                state->position = 0;
            }
            state->clip = clip;
        }
        ClipHandle GetClip() const override { return state->clip; }
        void SetVolume(float v) override {
            state->volume = v;
            state->volumes.push_back(v);
        }
        float GetVolume() const override { return state->volume; }
        void SetLoop(bool loop) override { state->loop = loop; }
        void SetSpatialBlend(float b) override { state->spatialBlend = b; }
        void SetEnabled(bool e) override { state->enabled = e; }
        void Play() override {
            state->position = 0;
            state->playing = state->clip != 0;
            shared->Record(Event::Kind::Play, *state);
        }
        void Stop() override {
            if (state->playing) shared->Record(Event::Kind::Stop, *state);
            state->playing = false;
            state->position = 0;
        }
        bool IsPlaying() const override { return state->playing; }

        std::shared_ptr<Shared> shared;
        std::shared_ptr<SourceState> state;
    };

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::map<std::string, int> loads_;
};

}  // namespace zavrik
