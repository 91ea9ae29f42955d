#pragma once
// Reads the tuning table from its JSON text and checks every rule the game relies on. Every problem
// is reported as "<file>: <field>[<row>]...: <what is wrong>", so a designer can find it.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/data/GamePlayData.h"

namespace zavrik {

struct GamePlayDataReadResult {
    GamePlayData data;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

class GamePlayDataReader {
  public:
    // Parses `text`; `fileName` starts every problem text. Unknown members are problems too (a
    // misspelt field would otherwise be silently ignored), except names starting with "_", which
    // are comments.
    static GamePlayDataReadResult Read(std::string_view text, std::string_view fileName);
    // Reads the file at `path` (a missing or unreadable file is one problem).
    static GamePlayDataReadResult ReadFile(const std::string& path);
    // The rules of a usable table: levels covered, characters for every species, equal tree lists,
    // one daily reward per day, the ten shadows, sensible ranges. Fields named in `skip` are not
    // checked (they already failed to read).
    static std::vector<std::string> Check(const GamePlayData& data, std::string_view fileName,
                                          const std::set<std::string>& skip = {});

    // Number of day rows of the daily reward screen.
    static constexpr int kDailyRewardDays = 7;
    // Shadow ids the shadow screen pages through: 1 to this.
    static constexpr int kShadowCount = 10;
};

}  // namespace zavrik
