#pragma once
// A minutes-and-seconds flip clock that counts a number of seconds down to zero in game time.

#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/NimbClockItem.h"

namespace zavrik {

class NimbClock : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbClock)

    std::vector<Ref<NimbClockItem>> itemSecs, itemMins;  // tens then units
    int32_t countdown = 0;

    // Shows `seconds` at once, then flips down one second every second until past zero.
    void Setup(int32_t seconds);

    void OnCloned(const CloneMap& map) override;

  private:
    Routine Ticking();
    void Show(bool animate);

    uint64_t routine_ = 0;
};

}  // namespace zavrik
