#pragma once
// The player's profile and its records, as saved in "user.dino". Lists and the tree record are
// optional: an old profile may lack them, and an absent one is written back as null. Member order
// here is the order of the file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/data/GameEnums.h"

namespace zavrik {

struct UserKill {
    int32_t level = 0;  // enemy level
    double kill = 0;    // kills at that level
};

struct UserSkin {
    int32_t id = 0;       // character id
    int32_t quality = 0;  // copied from the character
    double percent = 0;   // unlock progress 0..100; 100 or more: unlocked
    double bonusExp = 0;  // experience bonus of the current upgrade level
    int32_t level = 0;    // upgrade level; 0 until unlocked
    bool isUse = false;   // always false
};

struct UserTree {
    int32_t index = 0;      // trees harvested today; indexes the tree table
    double gold = 0;        // gold growing on the planted tree; 0: no tree
    double time = 0;        // seconds the planted tree needs
    std::string lastPlant;  // instant of planting, "yyyyMMddHHmmss"
};

struct UserQuest {
    int32_t id = 0;            // a quest id of the tuning table
    std::string timeRecieved;  // instant the reward was last claimed
};

// A per-day counter. Ids: 1 = days of daily login reward claimed, 2 = enemies killed today,
// 3 = rewarded advertisements watched today.
struct QuestInfo {
    int32_t id = 0;
    double count = 0;
    std::string timeUpdate;  // day, "yyyyMMdd"

    // A fresh counter: count 0, stamped yesterday.
    static QuestInfo Create(int32_t id);
    // Adds `countToday` when less than one whole day lies between the start of the `timeUpdate` day
    // and now, otherwise restarts from `countToday`; stamps today.
    void UpdateCount(double countToday);
    // count + 1 and stamps today, with no day check.
    void UpdateCountDailyQuest();
};

struct StorageBonus {
    int32_t id = 0;     // a BonusType value
    int32_t count = 0;  // items stored
};

struct RewardData {
    BonusType type = BonusType::NONE;
    int32_t quantity = 0;
};

struct UserBlindBox {
    int32_t id = 0;  // blind-box item id
    double count = 0;
};

struct UserBlindBoxPlayAds {
    int32_t id = 0;        // box id
    int32_t count = 0;     // plays paid by advertisement on the day of lastPlay
    std::string lastPlay;  // instant
};

struct UserData {
    double gold = 0;
    std::optional<std::vector<UserKill>> kills = std::vector<UserKill>{};
    std::optional<std::vector<UserSkin>> skins = std::vector<UserSkin>{};
    double totalKill = 0;
    int32_t rank = 0;
    int32_t stage = 0;
    int32_t collection = 0;
    int32_t shadow = 1;
    std::string country = "US";
    bool isShowRate = false;
    int32_t countShowRate = 0;
    std::string lastSignin;
    std::string lastSignout;
    std::optional<UserTree> userTree = UserTree{};
    std::optional<std::vector<UserQuest>> quests;  // created by the store at scene start
    std::optional<std::vector<QuestInfo>> questInfo = std::vector<QuestInfo>{};
    std::optional<std::vector<StorageBonus>> bonusItems = std::vector<StorageBonus>{};
    std::string lastOnlineReward;
    std::optional<std::vector<RewardData>> onineRewards = std::vector<RewardData>{};
    std::optional<std::vector<UserBlindBox>> userBlindBox = std::vector<UserBlindBox>{};
    std::optional<std::vector<UserBlindBoxPlayAds>> userBlindBoxPlayAds = std::vector<UserBlindBoxPlayAds>{};

    // The first skin with that id, or nullptr (valid until the skin list changes).
    UserSkin* GetUserSkinById(int32_t skinId);
    const UserSkin* GetUserSkinById(int32_t skinId) const;
    // The highest level among `kills`; 0 when the list is empty or absent.
    int32_t UserKillLvMax() const;
};

// Time stamp patterns of the profile.
inline constexpr const char* kInstantPattern = "yyyyMMddHHmmss";
inline constexpr const char* kDayPattern = "yyyyMMdd";

}  // namespace zavrik
