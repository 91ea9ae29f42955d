#pragma once
// How long a pickup or an effect has been shown, by the world's game time: started when it is
// shown, it runs out `seconds` later, at the earliest in the next frame (the rule of a routine's
// timed wait, without the routine: nothing is allocated per pickup).

#include <cstdint>

#include "engine/Time.h"

namespace zavrik {

struct ShowTimer {
    double shownAt = 0;
    int64_t shownFrame = 0;
    bool running = false;

    void Start(const Time& t) {
        shownAt = t.time;
        shownFrame = t.frameCount;
        running = true;
    }
    void Stop() { running = false; }
    // True once, in the first frame the shown time reaches `seconds` (read now, so it may change
    // while the timer runs); the timer stops then.
    bool RunOut(const Time& t, float seconds) {
        if (!running || t.frameCount <= shownFrame) return false;
        if (t.time + 1e-6 < shownAt + double(seconds)) return false;
        running = false;
        return true;
    }
};

}  // namespace zavrik
