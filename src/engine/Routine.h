#pragma once
// Routines: C++20 coroutines owned by a Behaviour and resumed by the world once per frame.
//
//   Routine Blink(Image* img) {
//       for (;;) { img->SetAlpha(0); co_await WaitSeconds(0.5f); img->SetAlpha(1); co_await NextFrame(); }
//   }
//   behaviour->StartCoroutine(Blink(img));
//
// Waits: WaitSeconds (game time; frozen while timeScale is 0), WaitSecondsRealtime, WaitEndOfFrame
// (after the frame is drawn), WaitUntil(pred) (tested once per frame), NextFrame, and another Routine
// (co_await runs it as a child to its end). A routine stops at its next wait when its owner's object
// leaves the active hierarchy or the owner is destroyed; its remaining code never runs. Disabling the
// behaviour alone keeps its routines running.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace zavrik {

class Behaviour;
class RoutineRecord;

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double deadline = 0;
        int64_t frame = 0;  // frame in which the wait began
        std::function<bool()> until;
        RoutineRecord* child = nullptr;  // child routine being awaited
        RoutineRecord* record = nullptr;
        bool done = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a child owned by the same behaviour and waits for its end.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;  // seconds for the timed waits
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game-time wait (affected by the time scale).
struct WaitSeconds : detail::WaitAwaiter {
    explicit WaitSeconds(float seconds) : WaitAwaiter{WaitKind::GameTime, seconds, {}} {}
};
// Real-time wait (goes on while the game is paused).
struct WaitSecondsRealtime : detail::WaitAwaiter {
    explicit WaitSecondsRealtime(float seconds) : WaitAwaiter{WaitKind::RealTime, seconds, {}} {}
};
// Resumes after the frame has been drawn.
struct WaitEndOfFrame : detail::WaitAwaiter {
    WaitEndOfFrame() : WaitAwaiter{WaitKind::EndOfFrame, 0, {}} {}
};
// Resumes in the first frame in which `pred` returns true (tested once per frame, from the next one).
// GCC 12 destroys a lambda written inside the co_await expression twice. A lambda that owns what it
// captures (a by-value shared_ptr or string) must be named first:
//     auto ready = [state] { return state->done; };
//     co_await WaitUntil(ready);
// Lambdas that capture only by reference (or plain pointers and numbers) are safe inline.
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> pred) : WaitAwaiter{WaitKind::Until, 0, std::move(pred)} {}
};
// Resumes in the next frame.
struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{WaitKind::NextFrame, 0, {}} {}
};

}  // namespace zavrik
