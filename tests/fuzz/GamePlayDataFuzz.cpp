// The tuning table reader on arbitrary text. A table it accepts must be safe for the game's own
// look-ups at every level a run can reach.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "battle/data/GamePlayDataReader.h"
#include "engine/Random.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GamePlayDataReadResult r = GamePlayDataReader::Read(text, "fuzz.json");
    if (!r.ok()) return 0;
    const GamePlayData& d = r.data;
    Random random(1);
    // Levels a run can reach (one per level up); far beyond any real run.
    for (int32_t lv : {1, 2, 7, 100, 5000, 1000000}) {
        (void)d.GetKillRequire(lv);
        (void)d.GetExpRequire(lv, lv);
        (void)d.GetEnemyPoint(lv, 3);
        (void)d.GetTimeSpwanNext(lv, random);
        (void)d.GetEnemyLevelSpwam(lv, 5, random);
        (void)d.GetEnemyIdByLevel(lv);
        (void)d.GetEnemyLoopNumber(lv);
        (void)d.GetStreakTime(lv);
    }
    (void)d.GetBonusType(false, BonusType::NONE, random);
    return 0;
}
