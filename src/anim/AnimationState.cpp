/*
 * Plays clips by moving pooled entries through one chain per track: a current entry, the entry it
 * fades from and a queue behind it. Update advances the chains, promotes queued entries whose
 * start has come and gathers events, which it delivers after the last track is done. Apply then
 * turns the resulting times into a pose, from the lowest track up. A disposed entry goes back to
 * the pool with its memory intact, and its serial number tells a pending event whether the entry
 * is still the one that raised it.
 */
#include "anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace zavrik::anim {

namespace {
// FindClip refuses track numbers outside 0..15, which also limits how far EnsureTrack can grow
// `tracks_`.
constexpr int kMaxTracks = 16;
constexpr int kMaxPassesPerUpdate = 64;  // bounds the work when a tiny loop meets a huge step

// Maps an angle into [-180, 180) so that a blend turns the shorter way. A difference of -340
// becomes -160 after the shift and fmod, then 200, then 20.
float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}
}  // namespace

// An entry still waiting out its delay has a negative trackTime and yields 0. A 2 s loop at
// trackTime 5 yields 1, and at exactly 4 it yields 0, the start of the next pass. The `d > 0` test
// keeps a zero length out of fmod.
float TrackEntry::AnimationTime() const {
    if (!animation || trackTime <= 0) return 0;
    float d = animation->duration;
    if (loop && d > 0) return std::fmod(trackTime, d);
    return std::min(trackTime, d);
}

AnimationState::AnimationState(std::shared_ptr<const RigData> rig) : rig_(std::move(rig)) {
    // Apply copies whole poses into these buffers without resizing them, so their sizes must stay
    // equal to the rig's bone and slot counts.
    savedBones_.resize(rig_->bones.size());
    fromBones_.resize(rig_->bones.size());
    savedSlots_.resize(rig_->slots.size());
    fromSlots_.resize(rig_->slots.size());
    // Room for what a playing model needs at once (a track, the clip it mixes from, one queued, a
    // second track): starting a clip later takes a spare entry instead of allocating in the frame.
    constexpr size_t kSpareEntries = 4;
    entries_.reserve(kSpareEntries * 2);
    free_.reserve(kSpareEntries * 2);
    tracks_.reserve(2);
    pending_.reserve(kSpareEntries);  // a frame's events (a start, an end, a completion) likewise
    delivering_.reserve(kSpareEntries);
    for (size_t i = 0; i < kSpareEntries; ++i) {
        entries_.push_back(std::make_unique<TrackEntry>());
        free_.push_back(entries_.back().get());
    }
}

AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::NewEntry(int track, const Animation* anim, bool loop) {
    TrackEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        entries_.push_back(std::make_unique<TrackEntry>());
        e = entries_.back().get();
    }
    *e = TrackEntry{};
    e->animation = anim;
    e->track = track;
    e->loop = loop;
    // Serial 0 marks a disposed entry, so the counter skips it when it wraps around.
    e->serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    return e;
}

// Returns an entry to the pool without freeing it, so a pending event may still read its serial.
// Links are cleared but not followed: the caller must deal with `next_` and `mixingFrom_` first or
// those entries are lost to the pool. Null is accepted.
void AnimationState::Dispose(TrackEntry* e) {
    if (!e) return;
    e->serial_ = 0;
    e->onComplete = nullptr;
    e->animation = nullptr;
    e->mixingFrom_ = nullptr;
    e->next_ = nullptr;
    free_.push_back(e);
}

void AnimationState::DisposeChain(TrackEntry* e) {
    while (e) {
        // Read before Dispose clears the link.
        TrackEntry* n = e->next_;
        Dispose(e);
        e = n;
    }
}

void AnimationState::EnsureTrack(int track) {
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1, nullptr);
}

// Pairs are directional: a mix set from A to B says nothing about B to A, which falls back to
// `defaultMix`.
float AnimationState::MixFor(const Animation* from, const Animation* to) const {
    for (const Mix& m : mixes_)
        if (m.from == from && m.to == to) return m.duration;
    return defaultMix;
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
    const Animation* a = rig_->FindAnimation(from);
    const Animation* b = rig_->FindAnimation(to);
    if (!a || !b) {
        log::Warn("{}: mix between unknown clips \"{}\" and \"{}\"", rig_->file, from, to);
        return;
    }
    for (Mix& m : mixes_)
        if (m.from == a && m.to == b) {
            m.duration = duration;
            return;
        }
    mixes_.push_back({a, b, duration});
}

// Makes `entry` current and decides what it fades from. `interrupt` drops the queue behind the old
// entry; Update passes false after unlinking the promoted entry itself. A fade source never keeps
// a source of its own, so disposing of one entry is enough to end a fade.
void AnimationState::SetCurrent(int track, TrackEntry* entry, bool interrupt) {
    TrackEntry* cur = tracks_[size_t(track)];
    if (cur) {
        if (interrupt) {
            DisposeChain(cur->next_);
            cur->next_ = nullptr;
        }
        if (!cur->updated_) {
            // Replaced before it ever played: fade from whatever it was fading from.
            TrackEntry* from = cur->mixingFrom_;
            cur->mixingFrom_ = nullptr;
            Dispose(cur);
            entry->mixingFrom_ = from;
            // With A playing, setting B and then C before the next Update recycles B, and C fades
            // from A over the A to C mix.
            entry->mixDuration = from ? MixFor(from->animation, entry->animation) : 0;
            if (from && entry->mixDuration <= 0) {
                Dispose(from);
                entry->mixingFrom_ = nullptr;
            }
        } else {
            if (cur->mixingFrom_) {
                Dispose(cur->mixingFrom_);
                cur->mixingFrom_ = nullptr;
            }
            entry->mixDuration = MixFor(cur->animation, entry->animation);
            if (entry->mixDuration > 0) {
                entry->mixingFrom_ = cur;
            } else {
                Dispose(cur);
            }
        }
    }
    tracks_[size_t(track)] = entry;
    // A start time is measured on the predecessor's trackTime, so a later queue member gets its
    // own only now that its predecessor is current. A 2 s clip followed by a delay of -0.5 gives
    // 1.5.
    if (entry->next_) entry->next_->startAt_ = entry->animation->duration + entry->next_->delay;
}

const Animation* AnimationState::FindClip(int track, std::string_view name) const {
    if (track < 0 || track >= kMaxTracks) {
        log::Warn("{}: track {} is out of range", rig_->file, track);
        return nullptr;
    }
    const Animation* anim = rig_->FindAnimation(name);
    if (!anim) log::Warn("{}: no clip \"{}\"", rig_->file, name);
    return anim;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    // Looked up before anything is touched: a bad track or name leaves the current clip and its
    // queue as they were.
    const Animation* anim = FindClip(track, name);
    if (!anim) return nullptr;
    EnsureTrack(track);
    TrackEntry* e = NewEntry(track, anim, loop);
    SetCurrent(track, e, true);
    return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* anim = FindClip(track, name);
    if (!anim) return nullptr;
    EnsureTrack(track);
    TrackEntry* e = NewEntry(track, anim, loop);
    e->delay = delay;
    TrackEntry* cur = tracks_[size_t(track)];
    // On an empty track the delay becomes a negative trackTime that counts up to 0. Until then
    // Advance reports nothing and Apply skips the entry. A negative delay counts as 0 here.
    if (!cur) {
        // Nothing to follow: start after the delay (the setup pose shows meanwhile).
        e->trackTime = -std::max(0.0f, delay);
        SetCurrent(track, e, false);
        return e;
    }
    TrackEntry* last = cur;
    while (last->next_) last = last->next_;
    last->next_ = e;
    // The first queued entry can be timed now. Entries further back wait for SetCurrent to do it.
    if (last == cur) {
        // The end of the pass in progress.
        float d = cur->animation->duration;
        float end = d;
        // A 2 s loop at trackTime 5 is in its third pass, so `end` is 2 * (2 + 1) = 6, and a delay
        // of -0.5 gives 5.5. The max below keeps the start from lying in the past, which Update
        // would treat as overshoot.
        if (cur->loop && d > 0 && cur->trackTime > 0) end = d * (std::floor(cur->trackTime / d) + 1);
        e->startAt_ = std::max(cur->trackTime, end + delay);
    }
    return e;
}

// Releases the queue, the fade source and the current entry, but keeps the slot so that other
// tracks keep their numbers. Unused tracks are ignored.
void AnimationState::ClearTrack(int track) {
    if (track < 0 || size_t(track) >= tracks_.size()) return;
    TrackEntry* cur = tracks_[size_t(track)];
    if (!cur) return;
    DisposeChain(cur->next_);
    Dispose(cur->mixingFrom_);
    Dispose(cur);
    tracks_[size_t(track)] = nullptr;
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(int(i));
}

TrackEntry* AnimationState::GetCurrent(int track) {
    return (track >= 0 && size_t(track) < tracks_.size()) ? tracks_[size_t(track)] : nullptr;
}
const TrackEntry* AnimationState::GetCurrent(int track) const {
    return (track >= 0 && size_t(track) < tracks_.size()) ? tracks_[size_t(track)] : nullptr;
}

// Moves one entry on and, when `report` is set, records what lies after the old time and up to the
// new one. Entries that are fading out pass false, so they go silent as soon as they are replaced.
void AnimationState::Advance(TrackEntry* e, float dt, bool report) {
    // Must be read before `updated_` is set. SetCurrent uses the same flag to tell whether an
    // entry has played at all.
    bool first = !e->updated_;
    e->updated_ = true;
    float prev = e->trackTime;
    e->previousTime_ = prev;
    e->trackTime += dt * e->timeScale;
    float cur = e->trackTime;
    if (!report || cur < 0) return;
    const Animation* anim = e->animation;
    const float d = anim->duration;
    // Events at time 0 belong to the first step that reaches the clip.
    float after = (first || prev < 0) ? -1.0f : prev;
    // The completion count is copied at this moment, so several completions within one long step
    // each carry their own number.
    auto push = [&](AnimationEvent::Kind kind, const EventData* ev) {
        AnimationEvent info;
        info.kind = kind;
        info.track = e->track;
        info.animation = anim;
        info.completions = e->completions_;
        info.event = ev;
        pending_.push_back({info, e, e->serial_});
    };

    // A loop of zero length also goes this way, which avoids dividing by `d`. Completion is
    // reported once, however long the clip is then held at its end.
    if (!e->loop || d <= 0) {
        float until = std::min(cur, d);
        for (const EventData& ev : anim->events)
            if (ev.time > after && ev.time <= until) push(AnimationEvent::Kind::Event, &ev);
        if (e->completions_ == 0 && cur >= d) {
            e->completions_ = 1;
            push(AnimationEvent::Kind::Complete, nullptr);
        }
        return;
    }

    // With d = 2, a step from 1.5 to 4.5 visits passes 0 to 2. It reports completions at 2 and 4,
    // and an event at clip time 1 fires once, at 3.
    long k0 = after < 0 ? 0 : long(std::floor(after / d));
    long k1 = long(std::floor(cur / d));
    // Passes skipped here send no events, but `completions_` is set from the pass number rather
    // than incremented, so the count stays right.
    if (k1 - k0 > kMaxPassesPerUpdate) k0 = k1 - kMaxPassesPerUpdate;
    for (long k = k0; k <= k1; ++k) {
        float base = float(k) * d;
        // Pass k - 1 ends where pass k begins.
        if (k >= 1 && base > after && e->completions_ < int(k)) {
            e->completions_ = int(k);
            push(AnimationEvent::Kind::Complete, nullptr);
        }
        for (const EventData& ev : anim->events) {
            float g = base + ev.time;
            if (g > after && g <= cur) push(AnimationEvent::Kind::Event, &ev);
        }
    }
}

void AnimationState::Update(float dt) {
    dt *= timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i];
        if (!e) continue;
        Advance(e, dt, true);
        if (TrackEntry* from = e->mixingFrom_) {
            Advance(from, dt, false);
            // The fade runs on the state's time scale alone; the entry's own timeScale does not
            // stretch it.
            e->mixTime += dt;
            if (e->mixTime >= e->mixDuration) {
                Dispose(from);
                e->mixingFrom_ = nullptr;
            }
        }
        // Start queued entries whose time has come (several when a step is long).
        for (int guard = 0; guard < kMaxPassesPerUpdate; ++guard) {
            TrackEntry* cur = tracks_[i];
            TrackEntry* n = cur->next_;
            if (!n || cur->trackTime < n->startAt_) break;
            // Converts the excess from the old entry's track time back to seconds. At timeScale 2,
            // being 0.3 past the start is 0.15 s, which Advance then scales by the new entry's
            // speed. The floor avoids dividing by zero for a stopped entry.
            float overshoot = (cur->trackTime - n->startAt_) / std::max(1e-6f, cur->timeScale);
            // Unlinked first because `cur` may live on as the fade source of `n` and must not keep
            // it as its queue.
            cur->next_ = nullptr;
            SetCurrent(int(i), n, false);
            if (overshoot > 0) Advance(n, overshoot, true);
        }
    }

    // Swapping hands the events over while both vectors keep their capacity for later frames.
    delivering_.swap(pending_);
    pending_.clear();
    for (PendingEvent& p : delivering_) {
        // An entry recycled since the event was recorded no longer has the same serial, so its
        // onComplete is skipped. The listener still gets the event, whose clip pointer belongs to
        // the rig and not to the entry.
        if (p.info.kind == AnimationEvent::Kind::Complete && p.entry->serial_ == p.serial &&
            p.entry->onComplete) {
            // Moved out while it runs: the callback may replace (and so recycle) its own entry.
            auto fn = std::move(p.entry->onComplete);
            p.entry->onComplete = nullptr;
            fn();
            // The callback is put back only if the entry is still the same playing and the
            // callback did not install a successor.
            if (p.entry->serial_ == p.serial && !p.entry->onComplete) p.entry->onComplete = std::move(fn);
        }
        if (listener) listener(p.info);
    }
    delivering_.clear();
}

// Writes just the properties the clip keys. Rotation and translation are added to the setup value
// and scale multiplies it, so a setup rotation of 30 and a key of 15 give 45 whatever a lower
// track wrote. That is how higher tracks win.
void AnimationState::ApplyEntry(const TrackEntry& e, Skeleton& skeleton) const {
    const Animation& anim = *e.animation;
    const float t = e.AnimationTime();
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    float v[4];
    for (const BoneTimeline& tl : anim.bones) {
        tl.keys.Evaluate(t, v);
        const BoneData& setup = rig_->bones[size_t(tl.bone)];
        Bone& b = bones[size_t(tl.bone)];
        switch (tl.property) {
            case BoneTimeline::Property::Rotate:
                b.rotation = setup.rotation + v[0];
                break;
            case BoneTimeline::Property::Translate:
                b.x = setup.x + v[0];
                b.y = setup.y + v[1];
                break;
            case BoneTimeline::Property::Scale:
                b.scaleX = setup.scaleX * v[0];
                b.scaleY = setup.scaleY * v[1];
                break;
        }
    }
    for (const SlotColorTimeline& tl : anim.colors) {
        tl.keys.Evaluate(t, v);
        slots[size_t(tl.slot)].color = Color(v[0], v[1], v[2], v[3]);
    }
    for (const AttachmentTimeline& tl : anim.attachments) {
        int a = tl.AttachmentAt(t);
        // A result of -2 leaves the slot's attachment as it is.
        if (a != -2) slots[size_t(tl.slot)].attachment = a;
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    // A different rig object is let through when its bone and slot counts match, since the copies
    // and indices below depend on those sizes.
    if (skeleton.rig().get() != rig_.get() &&
        (skeleton.bones().size() != rig_->bones.size() || skeleton.slots().size() != rig_->slots.size())) {
        log::Error("{}: animation state applied to a skeleton of another rig ({})", rig_->file,
                   skeleton.data().file);
        return;
    }
    skeleton.SetToSetupPose();
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    for (TrackEntry* e : tracks_) {
        if (!e || e->trackTime < 0) continue;
        const TrackEntry* from = e->mixingFrom_;
        if (!from || e->mixDuration <= 0 || e->mixTime >= e->mixDuration) {
            ApplyEntry(*e, skeleton);
            continue;
        }
        const float a = e->mixTime / e->mixDuration;
        // Both clips must start from the pose the lower tracks left. Without this save and
        // restore, properties keyed only by the old clip would leak into the new clip's pose
        // instead of fading back to the lower tracks' values.
        std::copy(bones.begin(), bones.end(), savedBones_.begin());
        std::copy(slots.begin(), slots.end(), savedSlots_.begin());
        ApplyEntry(*from, skeleton);
        std::copy(bones.begin(), bones.end(), fromBones_.begin());
        std::copy(slots.begin(), slots.end(), fromSlots_.begin());
        std::copy(savedBones_.begin(), savedBones_.end(), bones.begin());
        std::copy(savedSlots_.begin(), savedSlots_.end(), slots.begin());
        ApplyEntry(*e, skeleton);
        for (size_t i = 0; i < bones.size(); ++i) {
            Bone& b = bones[i];
            const Bone& f = fromBones_[i];
            b.x = f.x + (b.x - f.x) * a;
            b.y = f.y + (b.y - f.y) * a;
            // From 170 to -170 at a = 0.5 this gives 170 + 20 * 0.5 = 180, not a swing back
            // through 0.
            b.rotation = f.rotation + WrapDegrees(b.rotation - f.rotation) * a;
            b.scaleX = f.scaleX + (b.scaleX - f.scaleX) * a;
            b.scaleY = f.scaleY + (b.scaleY - f.scaleY) * a;
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            slots[i].color = Color::Lerp(fromSlots_[i].color, slots[i].color, a);
            // Attachments cannot be blended, so the old one stays until the fade is half done.
            if (a < 0.5f) slots[i].attachment = fromSlots_[i].attachment;
        }
    }
}

}  // namespace zavrik::anim
