/*
 * Runs coroutines on behalf of behaviours, with one record per routine holding its frame, its
 * owner and its links to the routine it awaits or is awaited by. Start runs a routine to its first
 * wait, and the two ticks resume it once Due says that wait is over. Finish wakes an awaiting
 * parent directly, without going through a tick. Release destroys the frame but leaves the record
 * in records_ with an empty handle, so loops further up the call stack can still read it until
 * Compact removes it.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

void Routine::promise_type::unhandled_exception() {
    log::Error("A routine ended with an exception; it is stopped");
}

bool Routine::await_suspend(Handle parent) {
    RoutineRecord* prec = parent.promise().record;
    RoutineScheduler& s = prec->owner->world().routines();
    // The parent is still marked running here, so a child that ends inside Start does not resume
    // it; returning false below lets it go on instead.
    RoutineRecord* child = s.Start(prec->owner, std::move(*this), prec);
    if (!child) return false;  // the child finished at once: go on without waiting
    prec->child = child;
    parent.promise().wait = WaitKind::Child;
    return true;
}

bool detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    const Time& t = p.record->owner->world().time();
    p.wait = kind;
    // Due compares this frame number, so a wait begun in frame 10 can end in frame 11 at the
    // earliest.
    p.frame = t.frameCount;
    if (kind == WaitKind::GameTime) p.deadline = t.time + amount;
    if (kind == WaitKind::RealTime) p.deadline = t.realtimeSinceStartup + amount;
    if (kind == WaitKind::Until) p.until = std::move(until);
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_)
        if (r->handle) r->handle.destroy();
}

RoutineRecord* RoutineScheduler::Start(Behaviour* owner, Routine routine, RoutineRecord* parent) {
    Routine::Handle h = routine.Release();
    if (!h) return nullptr;
    auto rec = std::make_unique<RoutineRecord>();
    RoutineRecord* r = rec.get();
    r->handle = h;
    r->owner = owner;
    r->parent = parent;
    r->id = nextId_++;
    // Must be set before Resume, because the awaiters find the scheduler and the clock through the
    // promise's record.
    h.promise().record = r;
    records_.push_back(std::move(rec));
    owner->routines_.push_back(r);
    ++live_;
    Resume(r);
    return r->handle ? r : nullptr;
}

// The running flag keeps Stop from destroying a frame that is executing. What happened meanwhile
// is settled after control returns: a finished routine wakes its parent, a stopped one is only
// released.
void RoutineScheduler::Resume(RoutineRecord* r) {
    r->running = true;
    r->handle.resume();
    r->running = false;
    if (r->handle.promise().done) {
        Finish(r);
    } else if (r->stopped) {
        Release(r);
    }
}

void RoutineScheduler::Finish(RoutineRecord* r) {
    r->finished = true;
    RoutineRecord* parent = r->parent;
    // Worked out before Release, which clears both links.
    bool awaited = parent && parent->child == r;
    Release(r);
    // Wake the awaiting parent, unless it is the one running now (the child ended at once).
    if (awaited && parent->handle && !parent->stopped && !parent->running) {
        parent->handle.promise().wait = WaitKind::None;
        Resume(parent);
    }
}

void RoutineScheduler::Release(RoutineRecord* r) {
    // An empty handle means the record was released before, so live_ drops only once per routine.
    if (!r->handle) return;
    r->stopped = true;
    r->handle.destroy();
    r->handle = {};
    auto& list = r->owner->routines_;
    auto it = std::find(list.begin(), list.end(), r);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
    // A child that stops its own parent is still running at this point; cutting the link keeps it
    // from reaching a released parent later.
    if (r->child) {
        r->child->parent = nullptr;
        r->child = nullptr;
    }
    if (r->parent && r->parent->child == r) r->parent->child = nullptr;
    r->parent = nullptr;
    --live_;
}

void RoutineScheduler::Stop(RoutineRecord* r) {
    if (!r->handle || r->stopped) return;
    r->stopped = true;
    if (r->child) Stop(r->child);
    if (!r->running) Release(r);  // a running routine is released when it next waits
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Stop() takes records off the owner's list (unless a routine is running right now): walk a copy.
    const size_t base = stopping_.size();
    stopping_.insert(stopping_.end(), owner.routines_.begin(), owner.routines_.end());
    // Uses indexes above base, because a nested StopAll may grow and reallocate the vector. With
    // three entries here, a nested call works from index 3 and trims back to 3.
    for (size_t i = base, end = stopping_.size(); i < end; ++i) Stop(stopping_[i]);
    stopping_.resize(base);
}

bool RoutineScheduler::Due(const Routine::promise_type& p, bool endOfFrame) const {
    if (endOfFrame) return p.wait == WaitKind::EndOfFrame;
    const Time& t = world_.time();
    if (p.frame >= t.frameCount) return false;  // every wait lasts at least until the next frame
    // Absorbs rounding in the summed clocks: a deadline of 2.5 counts as reached at 2.4999995.
    constexpr double kEps = 1e-6;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            return t.time + kEps >= p.deadline;
        case WaitKind::RealTime:
            return t.realtimeSinceStartup + kEps >= p.deadline;
        case WaitKind::Until:
            return p.until && p.until();
        default:
            return false;
    }
}

void RoutineScheduler::Tick() {
    // Routines started during the tick already ran to their first wait; they are not ticked again.
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = records_[i].get();
        if (!r->handle || r->running || r->stopped || r->child) continue;
        auto& p = r->handle.promise();
        if (!Due(p, false)) continue;
        // Cleared before resuming, since the routine stores its next wait in the same fields.
        p.wait = WaitKind::None;
        p.until = nullptr;
        Resume(r);
    }
    // Erasing waits until the loop is over, as it would shift the indexes being walked.
    Compact();
}

void RoutineScheduler::TickEndOfFrame() {
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = records_[i].get();
        if (!r->handle || r->running || r->stopped || r->child) continue;
        auto& p = r->handle.promise();
        if (!Due(p, true)) continue;
        p.wait = WaitKind::None;
        Resume(r);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (live_ == records_.size()) return;
    std::erase_if(records_, [](const std::unique_ptr<RoutineRecord>& r) { return !r->handle; });
}

size_t RoutineScheduler::Count() const {
    return live_;
}

}  // namespace zavrik
