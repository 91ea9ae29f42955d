/*
 * Runs a callback later by starting a small coroutine on a behaviour. Each public method picks a
 * routine that awaits one condition and then calls back once, and returns the id from
 * StartCoroutine, or 0 when nothing was started.
 */
#include "services/Extensions.h"

#include "engine/Log.h"
#include "engine/Routine.h"
#include "services/Yielder.h"

namespace zavrik {
namespace {

// Arguments are taken by value here and in the routines below, so the coroutine owns the callback
// while it is suspended; a reference could dangle by then.
Routine DelayGame(float time, std::function<void()> cb) {
    co_await Yielder::Get(time);
    cb();
}

Routine DelayReal(float time, std::function<void()> cb) {
    co_await WaitSecondsRealtime(time);
    cb();
}

Routine EndOfFrame(std::function<void()> cb) {
    co_await WaitEndOfFrame();
    cb();
}

Routine Until(std::function<bool()> pred, std::function<void()> cb) {
    co_await WaitUntil(std::move(pred));
    cb();
}

}  // namespace

// Unlike the other starters, this one also refuses an object that is inactive itself or through a
// parent.
uint64_t Extensions::StartDelayAction(Behaviour* mono, float time, std::function<void()> callback) {
    if (!mono || !mono->gameObject() || !mono->gameObject()->activeInHierarchy()) {
        log::Info("[StartDelayAction] {} inactive",
                  mono && mono->gameObject() ? mono->gameObject()->name : "null");
        return 0;
    }
    return mono->StartCoroutine(DelayGame(time, std::move(callback)));
}

uint64_t Extensions::StartDelayIgnoreUnscaleAction(Behaviour* mono, float time,
                                                   std::function<void()> callback) {
    return mono ? mono->StartCoroutine(DelayReal(time, std::move(callback))) : 0;
}

uint64_t Extensions::StartActionEndOfFrame(Behaviour* mono, std::function<void()> callback) {
    return mono ? mono->StartCoroutine(EndOfFrame(std::move(callback))) : 0;
}

uint64_t Extensions::StartActionWaitUntil(Behaviour* mono, std::function<bool()> predicate,
                                          std::function<void()> callback) {
    return mono ? mono->StartCoroutine(Until(std::move(predicate), std::move(callback))) : 0;
}

}  // namespace zavrik
