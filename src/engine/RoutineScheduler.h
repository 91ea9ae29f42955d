#pragma once
// Runs the routines of one world. Behaviours start them; the world ticks them once per frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace zavrik {

class World;

class RoutineRecord {
  public:
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    RoutineRecord* parent = nullptr;  // the routine that awaits this one
    RoutineRecord* child = nullptr;   // the routine this one awaits
    uint64_t id = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    // Takes the routine and runs it to its first wait. Returns the record, or null when it finished.
    RoutineRecord* Start(Behaviour* owner, Routine routine, RoutineRecord* parent = nullptr);
    // Resumes every routine whose wait is over (all but end-of-frame waits).
    void Tick();
    // Resumes routines waiting for the end of the frame.
    void TickEndOfFrame();
    // Stops a routine and the child it awaits; safe from inside the routine itself.
    void Stop(RoutineRecord* r);
    // Stops every routine `owner` has now.
    void StopAll(Behaviour& owner);
    size_t Count() const;
    World& world() { return world_; }

  private:
    void Resume(RoutineRecord* r);
    void Finish(RoutineRecord* r);
    void Release(RoutineRecord* r);
    void Compact();
    bool Due(const Routine::promise_type& p, bool endOfFrame) const;

    World& world_;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    uint64_t nextId_ = 1;
    size_t live_ = 0;
    // StopAll's list of what to stop, kept for its memory (a stack: a routine's end may stop others).
    std::vector<RoutineRecord*> stopping_;
};

}  // namespace zavrik
