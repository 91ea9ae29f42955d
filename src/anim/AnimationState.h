#pragma once
// Plays clips on numbered tracks and writes the result into a Skeleton.
//
// Each track has a current entry and a queue. SetAnimation replaces the current entry (crossfading from
// the old one over the mix duration) and drops the queue; AddAnimation queues an entry that starts when
// the entry before it ends its pass, plus `delay` seconds (negative starts the crossfade early).
// Higher tracks are applied over lower ones and win on the properties they key. Apply starts from the
// setup pose every time, so a property no clip keys stays at the setup value.
//
// Completion fires each time a clip reaches its end (every pass of a looping clip); clip events fire
// when their time is passed. Both are delivered at the end of Update, after every track has advanced, so
// a callback may freely set or add animations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "anim/RigData.h"
#include "anim/Skeleton.h"

namespace zavrik::anim {

class AnimationState;

// One clip playing on a track. Owned by the AnimationState: a pointer stays valid until the entry is
// replaced, its track is cleared or it finishes mixing out; do not keep it beyond that.
struct TrackEntry {
    const Animation* animation = nullptr;
    int track = 0;
    bool loop = false;
    float trackTime = 0;    // seconds played, not wrapped
    float timeScale = 1;    // speed of this entry, on top of the state's timeScale
    float mixDuration = 0;  // crossfade from the previous entry, seconds
    float mixTime = 0;
    float delay = 0;                   // queued entries: seconds after the previous entry's pass ends
    std::function<void()> onComplete;  // each time the clip completes

    // Time within the clip: wrapped for loops, held at the end otherwise.
    float AnimationTime() const;
    // Number of completed passes.
    int completions() const { return completions_; }

  private:
    friend class AnimationState;
    TrackEntry* mixingFrom_ = nullptr;
    TrackEntry* next_ = nullptr;
    float previousTime_ = 0;
    float startAt_ = 0;  // queued: trackTime of the previous entry at which this one starts
    int completions_ = 0;
    uint32_t serial_ = 0;
    bool updated_ = false;
};

struct AnimationEvent {
    enum class Kind { Complete, Event };
    Kind kind = Kind::Complete;
    int track = 0;
    const Animation* animation = nullptr;
    int completions = 0;               // Complete: passes finished so far
    const EventData* event = nullptr;  // Event: the clip's event
};

class AnimationState {
  public:
    explicit AnimationState(std::shared_ptr<const RigData> rig);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Starts `name` on `track` now. Null (and a log line) when the rig has no such clip.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Queues `name` after the last entry of `track` (or starts it after `delay` when the track is empty).
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track);
    const TrackEntry* GetCurrent(int track) const;

    // Crossfade length between two clips; `defaultMix` for pairs not set.
    void SetMix(std::string_view from, std::string_view to, float duration);
    float defaultMix = 0.1f;
    // Speed of every track.
    float timeScale = 1;

    // Advances every track by `dt` seconds (times timeScale), then delivers callbacks.
    void Update(float dt);
    // Poses `skeleton` (which must use the same rig) from the setup pose and every track.
    void Apply(Skeleton& skeleton);

    // Every completion and clip event of every track.
    std::function<void(const AnimationEvent&)> listener;

  private:
    // The clip for a SetAnimation/AddAnimation call, or null (logged) for a bad track or name.
    const Animation* FindClip(int track, std::string_view name) const;
    struct PendingEvent {
        AnimationEvent info;
        TrackEntry* entry;
        uint32_t serial;
    };
    TrackEntry* NewEntry(int track, const Animation* anim, bool loop);
    void Dispose(TrackEntry* e);
    void DisposeChain(TrackEntry* e);
    void SetCurrent(int track, TrackEntry* entry, bool interrupt);
    float MixFor(const Animation* from, const Animation* to) const;
    void Advance(TrackEntry* e, float dt, bool report);
    void ApplyEntry(const TrackEntry& e, Skeleton& skeleton) const;
    void EnsureTrack(int track);

    std::shared_ptr<const RigData> rig_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> entries_;  // every entry ever made
    std::vector<TrackEntry*> free_;
    struct Mix {
        const Animation* from;
        const Animation* to;
        float duration;
    };
    std::vector<Mix> mixes_;
    std::vector<PendingEvent> pending_, delivering_;
    std::vector<Bone> savedBones_, fromBones_;
    std::vector<Slot> savedSlots_, fromSlots_;
    uint32_t nextSerial_ = 1;
};

}  // namespace zavrik::anim
