#include "publisher/RankSession.h"

#include <memory>

#include "engine/World.h"

namespace zavrik::Tovra {

namespace {

struct RankSessionMemory {
    RankSession session;
    static std::unique_ptr<RankSessionMemory> CreateDefault(World&) {
        return std::make_unique<RankSessionMemory>();
    }
};

}  // namespace

RankSession LoadRankSession(World& world) {
    return world.Get<RankSessionMemory>().session;
}

void SaveRankSession(World& world, const RankSession& session) {
    RankSession& kept = world.Get<RankSessionMemory>().session;
    kept = session;
}

}  // namespace zavrik::Tovra
