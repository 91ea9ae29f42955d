#include "framework/NotifyDot.h"

#include <cmath>

#include "engine/Time.h"

namespace zavrik {

float NotifyDot::ScaleAt(double t) {
    // Ping-pong of t x speed over the range: up for one length, down for the next.
    const double length = MAX_SCALE - MIN_SCALE;
    const double x = std::fmod(t * SCALE_SPEED, 2 * length);
    const double p = x <= length ? x : 2 * length - x;
    return MIN_SCALE + float(p);
}

void NotifyDot::Update() {
    const float s = ScaleAt(time().realtimeSinceStartup);
    gameObject()->transform().SetLocalScale({s, s, s});
}

}  // namespace zavrik
