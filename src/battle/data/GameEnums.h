#pragma once
// Enumerations shared by the run, the tuning table and the saved profile. They are stored as 32-bit
// integers everywhere (the profile file too), and a stored value outside the named ones is kept as is.

#include <cstdint>
#include <string_view>

namespace zavrik {

enum class BonusType : int32_t {
    NONE = 0,       // no bonus; as the reward kind of a quest, gold
    HEART = 1,      // refill the player's hit points
    LEVEL_MAX = 2,  // timed: the strongest form
    EXP_X2 = 3,     // timed: double experience
    BOOM = 4,       // instant: every living enemy destroyed
    IMMORTAL = 5,   // timed: the player cannot be hurt
    MONEY = 10,     // gold, as an entry of the online reward offer
};

// The kind's enumerator name in lower case ("level_max"): sprite names and report parameters.
constexpr std::string_view BonusTypeName(BonusType t) {
    switch (t) {
        case BonusType::HEART:
            return "heart";
        case BonusType::LEVEL_MAX:
            return "level_max";
        case BonusType::EXP_X2:
            return "exp_x2";
        case BonusType::BOOM:
            return "boom";
        case BonusType::IMMORTAL:
            return "immortal";
        case BonusType::MONEY:
            return "money";
        case BonusType::NONE:
            break;
    }
    return "none";
}

enum class FrenzyType : int32_t {
    NONE = 0,
    CRAZY_DINO = 1,   // a burst of enemies from every spawn point
    METEOR_RAIN = 2,  // meteors fall on the field
    DINO_CIRCLE = 3,  // enemies attack in a circle formation
    DINO_BOSS = 4,    // the boss comes onto the field
};

enum class GameQuest : int32_t {
    NONE = 0,
    COIN_FREE = 1,   // free coins, once more than 60 minutes passed since the last claim
    VIEW_ADS = 2,    // watch a number of rewarded advertisements today
    TOTAL_KILL = 3,  // kill a number of enemies today
};

}  // namespace zavrik
