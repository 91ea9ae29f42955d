#pragma once
// Coins promised by a kill that land a moment later. Kept in one list the run controller steps
// each frame, in the order they were promised, instead of a routine per kill: a steady run keeps
// the list's memory and allocates nothing per coin.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Time.h"

namespace zavrik {

class DelayedCoins {
  public:
    // A coin of `gold` at `pos`, due `delay` game seconds from now (at the earliest next frame).
    void Add(const Time& t, int32_t gold, Vec3 pos, float delay) {
        drops_.push_back({gold, pos, t.time + double(delay), t.frameCount});
    }
    // Hands every coin that is due to `land(gold, pos)`, oldest first.
    template <typename F>
    void Tick(const Time& t, F&& land) {
        size_t kept = 0;
        for (size_t i = 0; i < drops_.size(); ++i) {
            const Drop d = drops_[i];
            if (t.frameCount > d.frame && t.time + 1e-6 >= d.due)
                land(d.gold, d.pos);
            else
                drops_[kept++] = d;
        }
        drops_.resize(kept);
    }
    size_t Pending() const { return drops_.size(); }

  private:
    struct Drop {
        int32_t gold;
        Vec3 pos;
        double due;
        int64_t frame;
    };
    std::vector<Drop> drops_;
};

}  // namespace zavrik
