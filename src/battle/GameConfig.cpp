/*
 * Holds the source of the time played in the current world and sends analytics events that depend
 * on it. LogKill turns two lifetime totals into milestone indexes through GetK and logs those
 * passed in between; LogD1 drops an event once the time played exceeds a day.
 */
#include "battle/GameConfig.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// The world's source of the time played.
struct TimePlay {
    GameConfig::TimePlaySource source;
    static std::unique_ptr<TimePlay> CreateDefault(World&) { return std::make_unique<TimePlay>(); }
};

GameConfig::TimePlaySource& Source() {
    return World::Current().Get<TimePlay>().source;
}

}  // namespace

void GameConfig::SetTimePlaySource(TimePlaySource source) {
    Source() = std::move(source);
}

double GameConfig::GetTimePlay() {
    return Source() ? Source()() : 0.0;
}

void GameConfig::LogD1(const std::string& name, const EventParams& parameters) {
    if (GetTimePlay() <= 86400.0) World::Current().Get<IAnalytics>().Log(name + "_d1", parameters);
}

// The steps widen with the total: 10 kills up to 99, then 20, 50 and 100. For example 250 gives
// 150 / 20 + 10 = 17. From 2000 on the index stays at 50, so no further milestones follow.
int32_t GameConfig::GetK(int32_t k) {
    if (k <= 99) return k / 10;
    if (k <= 299) return (k - 100) / 20 + 10;
    if (k <= 999) return (k - 300) / 50 + 20;
    if (k <= 1999) return (k - 1000) / 100 + 34;
    return 50;
}

void GameConfig::LogKill(double oldTotalKill, double totalKill) {
    int32_t a = GetK(SaturatingToInt32(oldTotalKill));
    int32_t b = GetK(SaturatingToInt32(totalKill));
    if (a >= b) return;
    try {
        // Going from 95 to 125 kills moves the index from 9 to 11 and sends kill_10 and kill_11.
        for (int32_t i = a + 1; i <= b; ++i) {
            std::string name = "kill_" + std::to_string(i);
            LogD1(name);
            World::Current().Get<IAnalytics>().Log(name, {});
        }
    } catch (const std::exception& e) {
        log::Warn("[GameConfig] kill milestones stopped: {}", e.what());
    }
}

}  // namespace zavrik
