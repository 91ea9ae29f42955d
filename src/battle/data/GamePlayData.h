#pragma once
// The authored tuning table of the battle run and the progression screens, and the formulas that
// turn it into game quantities. Loaded once from assets/data/gameplay.json (see the README there);
// read-only afterwards, except the frenzy rotation that a remote setting may replace.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "battle/data/GameEnums.h"
#include "engine/Math.h"
#include "engine/Random.h"

#include "engine/Resources.h"

namespace zavrik {

// One row of a table keyed by a player level range (both ends included).
struct DataByPlayerLv {
    int32_t lvMin = 0;
    int32_t lvMax = 0;
    float value = 0;  // listT: seconds; listK: percent

    bool IsOK(int32_t lv) const { return lvMin <= lv && lv <= lvMax; }
};

// One kind of in-run bonus.
struct DataBonusRate {
    BonusType bonusType = BonusType::NONE;
    float rate = 0;    // relative weight in the random choice
    float time = 0;    // seconds of effect; 0 or less: acts at once
    std::string desc;  // may hold "{0}" for the duration

    // `desc` with every "{0}" replaced by `time` rounded to a whole number, when `time` > 0;
    // otherwise `desc` unchanged.
    std::string GetDesc() const;
};

// One playable character form (a skin). Base forms are 1000 + an enemy model id; special forms are
// form x 1000 + the model id with form 2 or more.
struct DataCharactor {
    int32_t id = 0;
    int32_t quality = 1;  // rarity class, 1-based
    int32_t condition = 0;
    std::string charName;
    int32_t levelMax = 1;
    std::string icon;        // picture resource path
    float bonusExpBase = 0;  // percent at upgrade level 1
    float kBonusExp = 0;     // percent per level above 1
    int32_t price = 0;       // gold to unlock
    float priceBase = 0;
    float kPrice = 0;
    float percentPer = 0;  // unlock progress per find, percent
    std::string name;

    // Experience bonus in percent at upgrade level `level` (12.5 means +12.5 %).
    float GetExpBonus(int32_t level) const {
        return bonusExpBase + kBonusExp * static_cast<float>(level - 1);
    }
    // Gold to go from `level` to `level` + 1.
    float GetPriceUpgrade(int32_t level) const { return priceBase + kPrice * static_cast<float>(level); }
};

// The gold tree: the three lists are indexed by the planting index of the day.
struct DataTree {
    std::vector<float> prices;   // gold to plant
    std::vector<float> rewards;  // gold harvested
    std::vector<float> times;    // growing seconds
    float bonus = 2;             // multiplier of the advertisement harvest

    // The element at `index`; an index below 0 or past the end gives the last element (0 for an empty
    // list).
    float GetPrice(int32_t index) const { return At(prices, index); }
    float GetReward(int32_t index) const { return At(rewards, index); }
    float GetTime(int32_t index) const { return At(times, index); }

  private:
    static float At(const std::vector<float>& list, int32_t index);
};

// One daily quest.
struct DataQuest {
    int32_t id = 0;
    GameQuest typeQuest = GameQuest::NONE;
    std::string des;
    int32_t condition = 0;                  // target count (VIEW_ADS, TOTAL_KILL)
    BonusType typeBonus = BonusType::NONE;  // NONE: gold
    int32_t count = 0;                      // reward amount
    bool isAds = false;                     // claimed by watching an advertisement
};

// One day of the daily login reward.
struct DataDailyReward {
    int32_t id = 0;      // day number, 1-based
    int32_t reward = 0;  // character id granted; 0: gold
    int32_t count = 0;   // gold when `reward` is 0
};

// One ground-shadow decoration; id 1 is no decoration.
struct DataShadow {
    int32_t id = 0;
    int32_t rank = 0;  // may be equipped once the ladder rank is at most this
    Vec3 size{1, 1, 1};
    Vec3 pos{};
    Vec3 rotate{};  // degrees
};

// A tuning table that cannot be used; what() lists every problem, one per line, each naming the file,
// the field and the row.
class DataError : public std::runtime_error {
  public:
    DataError(std::string message, std::vector<std::string> problems)
        : std::runtime_error(std::move(message)), problems_(std::move(problems)) {}
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

// The table's file is not there at all (an install or data folder problem, not a broken table).
class DataMissing : public DataError {
  public:
    explicit DataMissing(std::string message) : DataError(message, {message}) {}
};

class GamePlayData {
  public:
    float dTmax = 0;
    float dTmin = 0;
    float tFrenzy = 0;
    std::vector<DataByPlayerLv> listT;
    std::vector<DataByPlayerLv> listK;
    float streakGrowth = 0;
    float streakTStart = 0;
    float streakTMin = 0;
    float streakTGround = 0;
    float mPoint = 0;
    float startPoint = 0;
    float kKill = 0;
    int32_t startKill = 0;
    float growthKill = 0;
    int32_t killRequireMax = 0;
    int32_t levelBoss = 0;
    std::vector<int32_t> enemyIDs;
    std::vector<DataBonusRate> bonusRates;
    std::vector<FrenzyType> frenzies;
    float expMeatPercentLv = 0;
    std::vector<DataCharactor> dataChars;
    DataTree treeDatas;
    std::vector<DataQuest> listQuest;
    std::vector<DataDailyReward> dailyRewards;
    int32_t levelBonus = 0;
    int32_t minBonusCount = 0;
    int32_t maxBonusCount = 0;
    int32_t minBonus = 0;
    int32_t maxBonus = 0;
    std::vector<DataShadow> dataShadows;
    // Growth of a kill's coin per enemy level (optional; 1, the default, keeps it flat).
    float goldGrowth = 1;

    // Loading. Both throw DataMissing when the file is not there, DataError when it is not valid JSON
    // or breaks a rule of the table (GamePlayDataReader lists them).
    static GamePlayData LoadFromFile(const std::string& path);
    // The shipped table, Data/gameplay.json under the asset roots.
    static GamePlayData LoadShipped(const Resources& resources = Resources());
    // Its file, or empty when it is missing.
    static std::string ShippedPath(const Resources& resources = Resources());

    // Experience a kill of an enemy of `enemyLV` yields during a streak of `streakCount`:
    // floor(mPoint^(enemyLV - 1) x startPoint x (1 + streakGrowth x streakCount)).
    double GetEnemyPoint(int32_t enemyLV, int32_t streakCount) const;
    // Gold of the coin a kill of an enemy of `enemyLV` drops, from a drawn base value `roll`:
    // max(roll, floor(roll x goldGrowth^(enemyLV - 1))).
    int32_t GetKillGold(int32_t enemyLV, int32_t roll) const;
    // Kills needed at `playerLV`: min(floor((playerLV - 1)^kKill x growthKill + startKill), killRequireMax).
    int32_t GetKillRequire(int32_t playerLV) const;
    // GetEnemyPoint(enemyLV, 0) x GetKillRequire(playerLV).
    double GetExpRequire(int32_t enemyLV, int32_t playerLV) const;
    // Seconds until the next regular spawn: the listT row of `playerLV` + a random real in
    // [dTmin, dTmax]; exactly 1 when no row covers the level.
    float GetTimeSpwanNext(int32_t playerLV, Random& random) const;
    // Level of a newly spawned enemy; `timeFreenzy` is the run's remaining frenzy countdown.
    int32_t GetEnemyLevelSpwam(int32_t playerLV, float timeFreenzy, Random& random) const;
    // Enemy model id of a level; levels past the list wrap around to its start.
    int32_t GetEnemyIdByLevel(int32_t enemyLV) const;
    // How many times the model list has wrapped at `enemyLV`.
    int32_t GetEnemyLoopNumber(int32_t enemyLV) const;
    // Weighted random choice of the next bonus pickup, or nullptr (the caller retries later). While
    // a timed bonus runs (`curBonusType` not NONE) only instant bonuses qualify; HEART is skipped
    // when `isHeartMax`. The pointer stays valid as long as this table.
    const DataBonusRate* GetBonusType(bool isHeartMax, BonusType curBonusType, Random& random) const;
    // The first row of that kind, or nullptr.
    const DataBonusRate* GetBonusType(BonusType bonusType) const;
    // The first character with that id, or nullptr.
    const DataCharactor* GetCharactorDataById(int32_t id) const;
    // Streak window after the `streakCount`-th kill of a streak.
    float GetStreakTime(int32_t streakCount) const;
    float GetStreakBonus(int32_t streakCount) const { return streakGrowth * static_cast<float>(streakCount); }
    // Replaces `frenzies` with the comma-separated integers of `frenzyList`; an empty text, or one
    // with a piece that is not an integer, leaves `frenzies` as it was.
    void SetFrenzyList(std::string_view frenzyList);
};

}  // namespace zavrik
