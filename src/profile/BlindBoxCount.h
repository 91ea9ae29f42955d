#pragma once
// The blind-box game's tally of one figure kind (a run-time record, not saved as such).

#include <cstdint>

namespace zavrik {

struct BlindBoxCount {
    int32_t id = 0;
    int32_t count = 0;
    bool wish = false;
    bool special = false;
};

}  // namespace zavrik
