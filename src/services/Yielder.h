#pragma once
// Shared game-time waits, one per distinct duration. Waits are small values, so this only keeps the
// familiar call shape: `co_await Yielder::Get(0.5f);`.

#include <map>

#include "engine/Routine.h"

namespace zavrik {

class Yielder {
  public:
    static WaitSeconds Get(float delay) {
        static std::map<float, WaitSeconds> waits;
        auto it = waits.find(delay);
        if (it == waits.end()) it = waits.emplace(delay, WaitSeconds(delay)).first;
        return it->second;
    }
};

}  // namespace zavrik
