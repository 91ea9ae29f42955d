#pragma once
// The rules every field of a saved profile keeps when only the game's operations have changed it:
// amounts finite and not negative, ids known to the tuning table, upgrade levels and their bonuses
// in step, time stamps in their patterns, no record twice. A list the game repairs on load (absent)
// breaks no rule.

#include <string>
#include <vector>

#include "battle/data/GamePlayData.h"
#include "profile/UserData.h"

namespace zavrik::tool {

// Every broken rule as "<field>[<row>].<member>: <what is wrong>"; empty when the profile keeps them
// all. `ladderSize` is the number of opponents on the rank ladder.
std::vector<std::string> CheckProfile(const UserData& user, const GamePlayData& data, int ladderSize);

}  // namespace zavrik::tool
