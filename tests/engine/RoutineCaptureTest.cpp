/*
 * Runs a routine that waits on a predicate holding a shared_ptr, and reads the reference count to
 * see that no copy is left over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/World.h"

using namespace zavrik;

namespace {
struct Host : Behaviour {};

Routine WaitOnShared(std::shared_ptr<int> counter, std::string* seen) {
    auto ready = [counter] { return *counter > 2; };  // named: see WaitUntil
    co_await WaitUntil(ready);
    *seen += "done " + std::to_string(counter.use_count());
}
}  // namespace

// A predicate that owns what it captures must be destroyed exactly once.
TEST(RoutineCapture, AWaitUntilPredicateOwningItsCaptureIsDestroyedOnce) {
    World world;
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    auto counter = std::make_shared<int>(0);
    std::string seen;
    host->StartCoroutine(WaitOnShared(counter, &seen));
    for (int i = 0; i < 5; ++i) {
        ++*counter;
        world.Step(0.1f);
    }
    // The counter passes 2 in the third frame. The copies made for the wait are gone once the
    // co_await statement ends, so three owners remain.
    EXPECT_EQ(seen, "done 3") << "the test, the routine's parameter and the named predicate";
    EXPECT_EQ(counter.use_count(), 1);
}
