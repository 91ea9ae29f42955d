#pragma once
// Fixed gameplay constants and the two analytics helpers used when a run starts and ends.

#include <cstdint>
#include <functional>
#include <string>

#include "services/IAnalytics.h"

namespace zavrik {

class GameConfig {
  public:
    static constexpr float TIME_IMMORTAL_REVIVE = 2.0f;     // s of invulnerability after a revive
    static constexpr float TIME_BONUS_MIN = 10.0f;          // s, lower bound before the next bonus pickup
    static constexpr float TIME_BONUS_MAX = 15.0f;          // s, upper bound
    static constexpr float SPECIAL_GRULK_SPEED = 2.0f;      // speed factor of a special enemy
    static constexpr float BONUS_MOVE_SPEED = 0.25f;        // speed of a drifting bonus pickup
    static constexpr float GOLD_BREAKTHROUGH_RATE = 20.0f;  // gold per target level of a breakthrough

    // Percent of special enemies that come in the next rare form of their species the player has
    // not unlocked yet (when the tuning table has one); their kills carry its unlock progress.
    static constexpr float SPECIAL_FORM_RATE = 20.0f;

    // Sends `name` + "_d1" with `parameters` when the player is within the first day (86400 s) of
    // play since installation; otherwise nothing.
    static void LogD1(const std::string& name, const EventParams& parameters = {});
    // Kill milestone index of a lifetime kill total.
    static int32_t GetK(int32_t k);
    // Sends "kill_<i>" (and its first-day twin) for every milestone passed from `oldTotalKill` to
    // `totalKill`, in ascending order.
    static void LogKill(double oldTotalKill, double totalKill);

    // Where the seconds played since installation come from (the game configuration installs its
    // own; until then 0, which counts as the first day). nullptr restores that default.
    using TimePlaySource = std::function<double()>;
    static void SetTimePlaySource(TimePlaySource source);
    static double GetTimePlay();
};

}  // namespace zavrik
