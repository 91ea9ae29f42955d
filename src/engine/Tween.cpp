/*
 * Animates transforms, alpha and plain values over time, using a pool of reusable slots. The
 * starters fill a slot through Add and return a TweenRef, which finds it again by index and
 * generation and does nothing once the tween is gone. Update advances the clock of a tween, bends
 * its progress through ApplyEase and lets Apply write the value and call the callbacks. Those
 * callbacks may add or cancel tweens, which can move or free slots, so a slot is looked up again
 * after a callback has run.
 */
#include "engine/Tween.h"

#include <cmath>

#include "engine/GameObject.h"

namespace zavrik {

// Maps progress t in 0..1 to a blend factor. The result may leave that range: InBack at 0.5 gives
// about -0.088, so the value first moves away from its goal.
float ApplyEase(Ease e, float t) {
    // c3 is c1 + 1 so that InBack ends on exactly c3 - c1 = 1.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5 when t is 0.5; the cubic form below works the
            // same way.
            return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InExpo:
            // The power alone gives about 0.001 at t = 0, so the end point is returned outright.
            // The other exponential curves do the same at their ends.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // Four parabolas, with t shifted to the middle of the current arc. The first reaches 1 at
        // t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 before touching 1 again.
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::OutElastic:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            // A sine with a period of 0.3 in t, shrinking around the final value 1.
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        // Starts and ends at 0, so the target returns to where it began. At t = 0.5 it is 1 * 0.75
        // * 1.25 = 0.9375 of the way to the goal.
        case Ease::Punch:
            if (t <= 0 || t >= 1) return 0;
            return std::sin(t * kPi) * (1.0f - t * 0.5f) * 1.25f;
    }
    return t;
}

// ---- TweenRef ----

#define ZAVRIK_TWEEN_SET(body)                                      \
    if (auto* t = engine_ ? engine_->Get(index_, gen_) : nullptr) { \
        body;                                                       \
    }                                                               \
    return *this

// Like the setters below, this changes the tween only while the handle still matches a live slot,
// and returns the handle for chaining.
TweenRef& TweenRef::SetEase(Ease ease) {
    ZAVRIK_TWEEN_SET(t->ease = ease);
}
TweenRef& TweenRef::SetDelay(float s) {
    ZAVRIK_TWEEN_SET(t->delay = s);
}
// The count is the total number of plays: 3 plays three times, while 0 and 1 both play once. A
// negative count repeats until the tween is cancelled.
TweenRef& TweenRef::SetLoopClamp(int count) {
    ZAVRIK_TWEEN_SET(t->loop = LoopType::Restart; t->loopsLeft = count);
}
// Each direction uses one count, so 2 means there and back.
TweenRef& TweenRef::SetLoopPingPong(int count) {
    ZAVRIK_TWEEN_SET(t->loop = LoopType::PingPong; t->loopsLeft = count);
}
TweenRef& TweenRef::SetIgnoreTimeScale(bool ignore) {
    ZAVRIK_TWEEN_SET(t->unscaled = ignore);
}
// A start value set here keeps Update from reading the target's current one.
TweenRef& TweenRef::SetFrom(Vec3 from) {
    ZAVRIK_TWEEN_SET(t->from = from; t->hasFrom = true);
}
TweenRef& TweenRef::SetFrom(float from) {
    ZAVRIK_TWEEN_SET(t->from = Vec3(from, 0, 0); t->hasFrom = true);
}
TweenRef& TweenRef::SetOnComplete(std::function<void()> fn) {
    ZAVRIK_TWEEN_SET(t->onComplete = std::move(fn));
}
TweenRef& TweenRef::SetOnUpdate(std::function<void(float)> fn) {
    ZAVRIK_TWEEN_SET(t->onUpdate = std::move(fn));
}
TweenRef& TweenRef::SetOnUpdateVec(std::function<void(Vec3)> fn) {
    ZAVRIK_TWEEN_SET(t->onUpdateVec = std::move(fn));
}
#undef ZAVRIK_TWEEN_SET

void TweenRef::Cancel() {
    if (engine_) engine_->Cancel(Id());
}

bool TweenRef::IsActive() const {
    return engine_ && engine_->Get(index_, gen_) != nullptr;
}

// ---- TweenEngine ----

TweenEngine::Tween* TweenEngine::Get(uint32_t index, uint32_t gen) {
    if (index >= tweens_.size()) return nullptr;
    Tween& t = tweens_[index];
    // The generation tells a slot's successive tweens apart: a handle with generation 7 gets null
    // once the slot was reused as 8. The pointer holds only until the pool grows.
    return (t.inUse && t.gen == gen) ? &t : nullptr;
}

const TweenEngine::Tween* TweenEngine::Get(uint32_t index, uint32_t gen) const {
    return const_cast<TweenEngine*>(this)->Get(index, gen);
}

TweenRef TweenEngine::Add(TweenKind kind, GameObject* target, Vec3 to, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& t = tweens_[index];
    // Carried across the reset below, which would otherwise lose the count and let old handles
    // match again.
    uint32_t gen = t.gen + 1;
    t = Tween{};
    t.gen = gen;
    t.inUse = true;
    t.kind = kind;
    t.target = target;
    t.targetRef = Ref<Object>(target);
    t.to = to;
    // A duration of 0 completes on the first step taken after the delay.
    t.duration = duration < 0 ? 0 : duration;
    ++active_;
    return TweenRef(this, index, gen);
}

void TweenEngine::Free(uint32_t index) {
    Tween& t = tweens_[index];
    // Freeing twice would put the index on the free list twice, and two tweens would then share
    // one slot.
    if (!t.inUse) return;
    t.inUse = false;
    // Drops the callbacks now, so what they captured does not linger until the slot is reused.
    t.onComplete = nullptr;
    t.onUpdate = nullptr;
    t.onUpdateVec = nullptr;
    t.targetRef.Reset();
    t.alphaRef.Reset();
    t.alpha = nullptr;
    free_.push_back(index);
    --active_;
}

TweenRef TweenEngine::Move(GameObject* g, Vec3 to, float d) {
    return Add(TweenKind::Move, g, to, d);
}
TweenRef TweenEngine::MoveLocal(GameObject* g, Vec3 to, float d) {
    return Add(TweenKind::LocalMove, g, to, d);
}
TweenRef TweenEngine::Scale(GameObject* g, Vec3 to, float d) {
    return Add(TweenKind::Scale, g, to, d);
}
TweenRef TweenEngine::Rotate(GameObject* g, Vec3 to, float d) {
    return Add(TweenKind::Rotate, g, to, d);
}

// Single numbers travel in the x component. The start is set explicitly, as there is no property
// to read it from.
TweenRef TweenEngine::Value(GameObject* g, float from, float to, float d) {
    TweenRef r = Add(TweenKind::Value, g, Vec3(to, 0, 0), d);
    r.SetFrom(from);
    return r;
}

// Drives the first behaviour that offers alpha. If there is none, the tween still runs its time
// and callbacks but writes nothing.
TweenRef TweenEngine::Alpha(GameObject* g, float to, float d) {
    TweenRef r = Add(TweenKind::Alpha, g, Vec3(to, 0, 0), d);
    if (g)
        for (auto& b : g->behaviours())
            if (auto* a = dynamic_cast<IAlphaTarget*>(b.get())) {
                tweens_[r.index_].alpha = a;
                tweens_[r.index_].alphaRef = Ref<Object>(b.get());
                break;
            }
    return r;
}

// A tween that changes no property; the function is its completion callback and runs once d has
// passed.
TweenRef TweenEngine::DelayedCall(GameObject* g, float d, std::function<void()> fn) {
    TweenRef r = Add(TweenKind::Delay, g, {}, d);
    r.SetOnComplete(std::move(fn));
    return r;
}

void TweenEngine::Cancel(GameObject* target) {
    if (!target) return;
    for (uint32_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].inUse && tweens_[i].target == target) Free(i);
}

void TweenEngine::Cancel(uint64_t id) {
    // The low 32 bits are the slot and the high 32 bits its generation, so an outdated id cancels
    // nothing.
    uint32_t index = uint32_t(id & 0xffffffffu), gen = uint32_t(id >> 32);
    if (Get(index, gen)) Free(index);
}

void TweenEngine::CancelAll() {
    for (uint32_t i = 0; i < tweens_.size(); ++i) Free(i);
}

// Update skips paused tweens entirely, so both their delay and their elapsed time stand still.
void TweenEngine::Pause(GameObject* target) {
    for (auto& t : tweens_)
        if (t.inUse && t.target == target) t.paused = true;
}

void TweenEngine::Resume(GameObject* target) {
    for (auto& t : tweens_)
        if (t.inUse && t.target == target) t.paused = false;
}

bool TweenEngine::IsTweening(GameObject* target) const {
    for (auto& t : tweens_)
        if (t.inUse && t.target == target) return true;
    return false;
}

// Gives the start value for a tween that was not given one. Kinds without a readable property keep
// the stored from.
Vec3 TweenEngine::Current(const Tween& t) const {
    if (!t.target) return t.from;
    const Transform& tr = t.target->transform();
    switch (t.kind) {
        case TweenKind::Move:
            return tr.position();
        case TweenKind::LocalMove:
            return tr.localPosition();
        case TweenKind::Scale:
            return tr.localScale();
        case TweenKind::Rotate:
            return tr.localEulerAngles();
        case TweenKind::Alpha:
            return Vec3(t.alpha ? t.alpha->GetAlpha() : 1.0f, 0, 0);
        default:
            return t.from;
    }
}

// Writes the eased value and runs the update callbacks; returns false when a callback ended this
// tween, so that Update leaves the slot alone.
bool TweenEngine::Apply(uint32_t index, float e) {
    Tween& t = tweens_[index];
    const uint32_t gen = t.gen;
    // The factor is not clamped: from 0 to 10 with e = 1.1 gives 11, which is how overshooting
    // curves work.
    Vec3 v = t.from + (t.to - t.from) * e;
    if (t.target) {
        Transform& tr = t.target->transform();
        switch (t.kind) {
            case TweenKind::Move:
                tr.SetPosition(v);
                break;
            case TweenKind::LocalMove:
                tr.SetLocalPosition(v);
                break;
            case TweenKind::Scale:
                tr.SetLocalScale(v);
                break;
            case TweenKind::Rotate:
                tr.SetLocalEulerAngles(v);
                break;
            case TweenKind::Alpha:
                if (t.alpha) t.alpha->SetAlpha(v.x);
                break;
            default:
                break;
        }
    }
    // A callback may start tweens (which can move the storage under it), cancel this one or replace
    // its own callback, so it runs from a local and goes back only when nothing took its place.
    const float reported = t.kind == TweenKind::Value ? v.x : e;
    if (t.onUpdate) {
        std::function<void(float)> fn = std::move(t.onUpdate);
        t.onUpdate = nullptr;
        fn(reported);
        Tween* again = Get(index, gen);
        if (!again) return false;
        if (!again->onUpdate) again->onUpdate = std::move(fn);
    }
    // Looked up afresh, because the callback above may have moved the pool and left t dangling.
    if (Tween* cur = Get(index, gen); cur && cur->onUpdateVec) {
        std::function<void(Vec3)> fn = std::move(cur->onUpdateVec);
        cur->onUpdateVec = nullptr;
        fn(v);
        Tween* again = Get(index, gen);
        if (!again) return false;
        if (!again->onUpdateVec) again->onUpdateVec = std::move(fn);
    }
    return Get(index, gen) != nullptr;
}

void TweenEngine::Update(float dt, float udt) {
    const uint32_t n = static_cast<uint32_t>(tweens_.size());  // tweens added now start next frame
    for (uint32_t i = 0; i < n; ++i) {
        Tween* t = &tweens_[i];
        if (!t->inUse || t->paused) continue;
        // The target or its alpha behaviour is gone: drop the tween without calling onComplete.
        if ((t->target && !t->targetRef) || (t->alpha && !t->alphaRef)) {
            Free(i);
            continue;
        }
        float step = t->unscaled ? udt : dt;
        if (t->delay > 0) {
            t->delay -= step;
            if (t->delay > 0) continue;
            // Time beyond the delay counts towards the animation: a delay of 0.1 and a step of
            // 0.25 leave 0.15 to play.
            step = -t->delay;
            t->delay = 0;
        }
        if (!t->started) {
            t->started = true;
            // Read at the first real step and not at creation, so changes made to the target
            // during the delay are respected.
            if (!t->hasFrom) t->from = Current(*t);
        }
        t->elapsed += step;
        float ratio = t->duration > 0 ? std::min(t->elapsed / t->duration, 1.0f) : 1.0f;
        uint32_t gen = t->gen;
        // A reversed pass runs the same curve backwards: a ratio of 0.25 is eased as 0.75.
        if (!Apply(i, ApplyEase(t->ease, t->reversed ? 1.0f - ratio : ratio))) continue;
        t = Get(i, gen);  // a callback may have grown the pool
        if (ratio < 1.0f) continue;
        // The play that just ended is still included in loopsLeft, so 1 means it was the last.
        bool again = t->loop != LoopType::Once && (t->loopsLeft < 0 || t->loopsLeft > 1);
        if (again) {
            if (t->loopsLeft > 0) --t->loopsLeft;
            if (t->loop == LoopType::PingPong) t->reversed = !t->reversed;
            // Keeps the overshoot so loops do not drift: 1.25 seconds into a 1 second tween starts
            // the next pass at 0.25.
            t->elapsed = t->duration > 0 ? std::fmod(t->elapsed, t->duration) : 0;
            continue;
        }
        // Moved out first because Free clears it. The slot is released before the call, so the
        // callback sees this tween as ended and may start another in the same slot.
        auto done = std::move(t->onComplete);
        Free(i);
        if (done) done();
    }
}

}  // namespace zavrik
