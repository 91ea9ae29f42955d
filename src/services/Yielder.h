#pragma once
// Game-time waits by duration. Waits are small values, so this only keeps the familiar call shape:
// `co_await Yielder::Get(0.5f);`.

#include "engine/Routine.h"

namespace zavrik {

class Yielder {
  public:
    static WaitSeconds Get(float delay) { return WaitSeconds(delay); }
};

}  // namespace zavrik
