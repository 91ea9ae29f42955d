#pragma once
// The profile store: the one long-lived owner of the player's profile (`_user`) and of the rank
// ladder (`_rank`). It loads "user.dino" from the data folder at start, repairs missing parts, and
// offers one operation per kind of change; an operation marked "saves" writes the whole file at
// once (atomically, through FileHelper). Everything else reads `_user` and changes it only through
// these operations. Single-threaded: call it from the main thread only.
//
// It is a behaviour on a process-wide object: the first one registers itself with the world and
// survives scene unloads, a second one destroys its own object. It loads at Start (or when Load is
// called first) and saves when the app goes to the background, quits, or the store is disabled;
// before it has loaded it never saves, so a store that dies early cannot overwrite the file with
// an empty profile. The new gold balance goes out as event 1 of the world's event bus (payload: the
// balance as a double).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/data/GamePlayData.h"
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "profile/BlindBoxCount.h"
#include "profile/ProfileWriter.h"
#include "profile/RankData.h"
#include "profile/UserData.h"
#include "services/JsonTextWriter.h"

namespace zavrik {

// Kills of a run per enemy level, in first-kill order.
using KillsByLevel = std::vector<std::pair<int32_t, double>>;

class DatabaseController : public Behaviour {
  public:
    static constexpr const char* kUserFileName = "user.dino";
    static constexpr const char* kDailyQuestFileName = "dailyquest.dino";
    // Counter ids of `questInfo`.
    static constexpr int32_t kCounterLogin = 1;
    static constexpr int32_t kCounterKills = 2;
    static constexpr int32_t kCounterAds = 3;

    static constexpr int32_t kGoldChangedEvent = 1;
    // The toast of a session that cannot save (shown once).
    static constexpr const char* kCannotSaveText = "Your progress cannot be saved. Please check the storage!";

    DatabaseController() = default;
    DatabaseController(const DatabaseController&) = delete;
    DatabaseController& operator=(const DatabaseController&) = delete;

    // The store of the current world (found in the scene on first use), or nullptr.
    static DatabaseController* Instance();

    UserData _user;
    RankData _rank;

    // ---- set-up (before Load) ----
    // The tuning table the character operations read (not owned; may stay null in tests that do
    // not touch characters).
    void SetGamePlayData(const GamePlayData* data) { data_ = data; }
    const GamePlayData* GetGamePlayData() const { return data_; }
    // The ladder table file (default: the shipped assets/data/rank.txt).
    void SetRankAssetPath(std::string path) { rankAssetPath_ = std::move(path); }
    // Where the device's two-letter country code comes from (default: the system language's).
    void SetDeviceCountrySource(std::function<std::string()> source) { deviceCountry_ = std::move(source); }
    // Where the advertising layer's count of rewarded advertisements today comes from (default: the
    // profile's own counter 3).
    void SetRewardedAdsCountSource(std::function<double()> source) { rewardedAdsCount_ = std::move(source); }
    // Clears the engine's key-value preference store (used by ClearData).
    void SetClearPreferences(std::function<void()> clear) { clearPreferences_ = std::move(clear); }
    // The generator of the operations that draw when no generator is passed (default: the world's).
    void SetRandom(Random* random) { random_ = random; }

    // ---- life cycle ----
    // Removes the leftovers of interrupted saves, then reads "user.dino": a text that is not a
    // profile is kept beside it as "user.dino.unreadable-<yyyyMMddHHmmss>" and a fresh profile
    // starts. A file that is there but cannot be read (permissions, an I/O error) stays in place
    // untouched, and this session plays on a fresh profile without saving; the player is told once,
    // through the error toast of FileHelper. Then repairs missing lists, builds the ladder and
    // places a new player at its bottom (a country drawn for the player leaves the world's random
    // stream untouched).
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Gives the profile one quest record per quest of `data` (stamped yesterday 00:00:00, so all are
    // claimable) unless it already has as many as `data` lists. Not saved here.
    void InitCheckData(const GamePlayData& data);
    // Writes the profile. Errors are logged and swallowed (a full disk shows its toast). Returns
    // whether the text is on disk, or, when writing in the background, handed to the writer.
    bool SaveUser();
    // Saves go to one background writer from now on (the game does this; tests may), so a burst of
    // saves never waits on the disk in a frame; pause, quit and disable wait for it.
    void SetWriteInBackground(bool on);
    // Waits until every save handed to the background writer is on disk; true when they all were
    // written (also true when writing in the foreground).
    bool FlushSaves();
    // The app goes to the background (`paused` true: stamps lastSignout and saves) or comes back.
    void OnApplicationPause(bool paused) override;
    // Stamps lastSignout and saves.
    void OnApplicationQuit() override;
    // Saves.
    void OnDisable() override;
    void UpdateLogoutTime();
    void UpdateSigninTime();
    // Empties "user.dino" and "dailyquest.dino"; the next start begins with a fresh profile. The
    // profile in memory is untouched, and the store saves nothing more in this process (a later
    // save would undo the reset).
    void ResetData();
    // Deletes the data folder and clears the preferences; saves stop as for ResetData.
    void ClearData();

    // ---- profile operations ----
    // Every operation refuses (logs, changes and saves nothing) an amount that is not a finite
    // number. Sums stop at the largest finite double, 32-bit counts at the 32-bit limits.

    // gold = max(0, gold + add); announces the new balance; saves.
    void UpdateGold(double add);
    // Adds a run's kills: the total, today's kill counter and the per-level records; saves.
    void UpdateKill(double totalKill, const KillsByLevel& kills);
    // The record of that level, or nullptr (valid until the kill list changes).
    UserKill* GetUserKillByLevel(int32_t level);
    void UpdateStage(int32_t stage);
    void UpdateRank(int32_t rank);
    // num <= 0: countShowRate + 1; otherwise countShowRate = num. isShowRate = true; saves.
    void UpdateShowRate(int32_t num);
    void UpdateShadow(int32_t id);
    // Adds unlock progress to a character (capped at 100 for an existing record); reaching 100
    // unlocks it at upgrade level 1; saves unless the character was already complete.
    void UpdateSkin(int32_t skinId, double percent);
    // Sets the upgrade level and its experience bonus of an owned record; saves. Nothing for a
    // character the profile does not have, or a negative level.
    void UpdateLevel(int32_t skinId, int32_t level);
    // collection = (id - 1001) div 5; saves.
    void SetCollection(int32_t id);
    int32_t GetCollection() const { return _user.collection; }
    // All skins of that quality (pointers valid until the skin list changes).
    std::vector<UserSkin*> GetUserSkinCollection(int32_t id);
    // Stamps lastSignin; seconds since lastSignout (0 when never).
    double GetOfflineSeconds();
    // Seconds left until the next online reward (0 or less: ready); -1 when never collected. A
    // stamp later than now (the clock was set back) restarts the wait from now: never paid twice,
    // never locked until the clock catches up.
    double GetOnlineRewardTime();
    void OnlineRewardReceived();
    // A new offer of four rewards by stage; saves.
    void CreateOnlineReward();
    void CreateOnlineReward(Random& random);
    // Seconds until the planted tree is ripe (0 or less: ripe); -1 when nothing is planted. A tree
    // planted on an earlier day that was harvested starts the day's tiers again (saves). A planting
    // stamped later than now (the clock was set back) starts growing again from now (saves), so the
    // wait is never longer than the tree's own growing time.
    double GetPlantSeconds();
    void TreeGoldPlant(double gold, double time);
    void TreeGoldCollect();
    // The counter of that id, created (and saved) when missing. Valid until the counter list changes.
    QuestInfo& GetQuestInfo(int32_t id);
    // Stamps the quest's claim time now; saves.
    void QuestUpdate(int32_t id);
    // When the quest was last claimed; nullopt when never (no record, or a stamp that does not
    // parse). A claim stamped later than now (the clock was set back) counts as a claim made now:
    // the stamp is pulled back to now and saved, so the quest neither pays twice nor waits for the
    // clock to catch up.
    std::optional<DateTime> QuestReceivedTime(int32_t id);
    // Today's kills (`isKill`) or rewarded advertisements; a counter from an earlier day restarts.
    double GetQuestCountToday(bool isKill);
    void AdsUpdate();
    void LoginUpdate();
    // Whole calendar days from the last daily-login claim to today (1 or more: a claim is due). A
    // claim dated after today (the clock was set back) is moved to today (saves): nothing is due
    // today and the next claim comes tomorrow. An unreadable date counts as yesterday's.
    double GetLoginDays();
    // NONE adds gold; any other kind stores `count` items (truncated to a whole number).
    void ItemRecieved(BonusType type, double count);
    void ItemUpdate(BonusType type, int32_t count);
    int32_t GetItemCount(BonusType type) const;
    std::vector<StorageBonus>& GetStorageBonus();
    void UpdateTutorial(int32_t type);
    void UpdateBlindBoxData(const std::vector<BlindBoxCount>& list);
    double GetBlindBoxByID(int32_t id) const;
    int32_t GetBlindBoxPlayAdsCountByID(int32_t id);
    void UpdateBlindBoxPlayAdsCountByID(int32_t id);
    // A random ladder entry for an enemy's or the boss's name tag; nullptr when the ladder is empty.
    RankItem* GetFakePlayerRandom(bool isBoss, bool isBiger);
    RankItem* GetFakePlayerRandom(bool isBoss, bool isBiger, Random& random);

    // The profile text as SaveUser writes it.
    std::string SerializeUser();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void BackUpUnreadable(const std::string& text, const std::string& reason);
    void StopSavingUnsafe(const std::string& why);
    void TellCannotSave();
    std::string DrawDeviceCountry();
    void RepairLists();
    QuestInfo& Counter(int32_t id, bool& created);
    void NotifyGoldChanged();
    void ReportBackgroundFailures();
    void SetCollectionNoSave(int32_t id);
    void UpdateLevelNoSave(UserSkin& skin, int32_t level);
    Random& DefaultRandom();

    const GamePlayData* data_ = nullptr;
    std::string rankAssetPath_;
    std::function<std::string()> deviceCountry_;
    std::function<double()> rewardedAdsCount_;
    std::function<void()> clearPreferences_;
    Random* random_ = nullptr;
    JsonTextWriter writer_;
    std::unique_ptr<ProfileWriter> background_;
    const std::string& UserFilePath();
    std::string userPath_, userPathFolder_;
    bool loaded_ = false;
    bool duplicate_ = false;
    bool savingStopped_ = false;
    bool cannotSave_ = false;      // saving stopped because the profile file is out of reach
    bool toldCannotSave_ = false;  // the player has seen the toast
};

}  // namespace zavrik
