/*
 * Keeps the player's profile in memory, changes it through small operations and stores it as JSON.
 * Load comes first: until it has set loaded_, SaveUser refuses to write. Most operations change
 * _user and then call SaveUser, which serialises the whole profile and writes it at once or hands
 * it to the background writer. The life-cycle hooks flush that writer. Once savingStopped_ is set,
 * the profile still works in memory but no longer reaches the disk. Time-based getters compare
 * stored stamps with the world's wall clock, and several pull a future stamp back to now.
 */
#include "profile/DatabaseController.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "profile/Saturating.h"
#include "profile/UserDataJson.h"
#include "services/FileHelper.h"
#include "services/NimbCommon.h"

namespace zavrik {
namespace {

// Uses the same pattern as ParseInstant, so a stamp written here can be read back there.
std::string NowStamp() {
    return World::Current().Get<IWallClock>().Now().Format(kInstantPattern);
}

std::optional<DateTime> ParseInstant(const std::string& s) {
    return DateTime::ParseExact(s, kInstantPattern);
}

// True when the instant stamp lies on today's calendar date (a stamp that does not parse is not).
bool IsToday(const std::string& stamp) {
    std::optional<DateTime> t = ParseInstant(stamp);
    return t && t->Date() == World::Current().Get<IWallClock>().Now().Date();
}

// Logs and returns true when `value` is not a finite number: such an amount is refused whole.
bool NotFinite(const char* operation, double value) {
    // Catches NaN as well as both infinities; either would otherwise stay in the stored sums for
    // good.
    if (std::isfinite(value)) return false;
    log::Error("[DatabaseController] {} ignored: the amount {} is not a finite number", operation, value);
    return true;
}

// True when something stands at `path`, readable or not (also when looking at it fails).
bool IsPresent(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present. A failed look
    // gives a type other than not_found, so that counts as present too.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Why the file at `path` cannot be read, for the log.
std::string WhyUnreadable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec) return ec.message();
    if (fs::is_directory(st)) return "a folder stands in its place";
    if (!fs::is_regular_file(st)) return "it is not a plain file";
    // The status of a file can be read without permission to read its contents, so only opening it
    // reveals that case.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    // The file opens now, so the failure came from the read itself or has already passed.
    return "reading it failed";
}

// Turns an absent list into an empty one and returns it for editing. References to its elements
// last only until the list grows or is replaced.
template <typename T>
std::vector<T>& Ensure(std::optional<std::vector<T>>& list) {
    if (!list) list.emplace();
    return *list;
}

}  // namespace

DatabaseController* DatabaseController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<DatabaseController>() : nullptr;
}

Random& DatabaseController::DefaultRandom() {
    // A generator set on this object wins over the game's shared stream.
    return random_ ? *random_ : NimbCommon::random();
}

void DatabaseController::Awake() {
    World& w = world();
    DatabaseController* other = w.Find<DatabaseController>();
    if (other && other != this) {
        // Keeps Start from loading a profile into the duplicate and OnDestroy from withdrawing it.
        duplicate_ = true;
        log::Warn("[DatabaseController] a second store was made; it destroys itself");
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void DatabaseController::Start() {
    // Load may already have been called directly; a second run would replace changes made since.
    if (!duplicate_ && !loaded_) Load();
}

void DatabaseController::Update() {
    // The writer's failures are collected here, on the thread that runs Update, rather than
    // reported from the writer's own thread.
    if (background_) ReportBackgroundFailures();
}

void DatabaseController::OnDestroy() {
    // Comes first so that pending writes finish, and their failures are reported, while this
    // object still stands.
    FlushSaves();
    if (!duplicate_) world().Withdraw(this);
}

void DatabaseController::SetWriteInBackground(bool on) {
    // Pending saves are finished and their failures reported before the writer is dropped below.
    // Switching on twice keeps the existing writer and its queue.
    if (!on) FlushSaves();
    if (on && !background_) background_ = std::make_unique<ProfileWriter>();
    if (!on) background_.reset();
}

bool DatabaseController::FlushSaves() {
    // Without a background writer each save is finished when SaveUser returns, so there is nothing
    // to wait for.
    if (!background_) return true;
    bool ok = background_->Flush();
    ReportBackgroundFailures();
    return ok;
}

void DatabaseController::ReportBackgroundFailures() {
    // Needs background_ to be set; both callers check it first. Only the file name goes into the
    // report, not the whole path.
    for (const ProfileWriter::Failure& f : background_->TakeFailures())
        FileHelper::ReportWriteFailure(std::filesystem::path(f.path).filename().string(), f.error);
}

// ---- life cycle ----

void DatabaseController::Load() {
    // Saves that a killed process never finished leave their temporary files behind.
    FileHelper::RemoveStaleTempFiles(true);
    // Three outcomes follow: text that reads as a profile is used, text that does not is set aside
    // by BackUpUnreadable, and a file that is present but gives no text stops saving. A file that
    // is simply absent leads to a fresh profile with saving still on.
    std::optional<std::string> text = FileHelper::LoadTextFromFile(kUserFileName);
    std::optional<UserData> loaded;
    if (text) {
        ProfileReadResult r = UserDataJson::Read(*text);
        if (r.status == ProfileReadResult::Status::Read) {
            loaded = std::move(r.user);
        } else if (r.status == ProfileReadResult::Status::Unreadable) {
            BackUpUnreadable(*text, r.error);
        }
    } else if (std::string path = FileHelper::GetPath(kUserFileName); IsPresent(path)) {
        // There but not readable (no permission, an I/O error, a folder in its place): most such
        // troubles pass, and the player's progress is in that file. Leave it exactly where it is and
        // let nothing replace it this session.
        StopSavingUnsafe(
            fmt::format("{} is there but cannot be read ({})", kUserFileName, WhyUnreadable(path)));
    }
    _user = loaded ? std::move(*loaded) : UserData{};
    if (!_user.kills) _user.kills.emplace();

    _rank = RankData::LoadFile(rankAssetPath_.empty() ? RankData::ShippedPath() : rankAssetPath_);
    // A rank of 0 or less marks a profile that has no place yet. It starts at the bottom: a ladder
    // of 500 entries gives rank 500. The country is chosen in the same step, so a profile with a
    // rank keeps the one it has.
    if (_user.rank <= 0) {
        _user.rank = static_cast<int32_t>(_rank.datas.size());
        _user.country = deviceCountry_ ? deviceCountry_() : DrawDeviceCountry();
    }
    RepairLists();
    // Set last, because SaveUser refuses to write until then and a half-built profile must not
    // replace the file.
    loaded_ = true;
}

void DatabaseController::RepairLists() {
    if (!_user.skins) _user.skins.emplace();
    if (!_user.userTree) _user.userTree.emplace();
    if (!_user.quests) _user.quests.emplace();
}

std::string DatabaseController::DrawDeviceCountry() {
    // A device without a usable language draws a country. The draw must leave the game's stream where
    // it is, or the same seed would play differently with and without a saved profile: it uses a
    // generator of its own, seeded from a copy of the stream's state.
    Random peek = DefaultRandom();
    Random own(peek.Engine()() ^ 0x636f756e747279ull);
    return NimbCommon::GetDeviceCountryCode(own);
}

void DatabaseController::StopSavingUnsafe(const std::string& why) {
    // Two flags, because a reset or a clear also stops saving. Only cannotSave_ makes SaveUser
    // repeat the message to the player.
    savingStopped_ = true;
    cannotSave_ = true;
    log::Error("[DatabaseController] {}; the file is left as it is and this session will not save", why);
    TellCannotSave();
}

void DatabaseController::TellCannotSave() {
    // Tries again on later calls until the toast reports success, then stays quiet.
    if (!toldCannotSave_) toldCannotSave_ = FileHelper::ShowErrorToast(kCannotSaveText);
}

void DatabaseController::BackUpUnreadable(const std::string& text, const std::string& reason) {
    // The next save would replace the file: keep the player's text beside it first.
    std::string base = std::string(kUserFileName) + ".unreadable-" + NowStamp();
    std::string name = base;
    // Never reuses a taken name: a second backup with the same stamp gets "-2", the next one "-3".
    for (int n = 2; FileHelper::CheckFileExists(name); ++n) name = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(FileHelper::GetPath(kUserFileName), FileHelper::GetPath(name), ec);
    // The rename is tried first because it keeps the original bytes and frees the name in one
    // step. Writing the text out again is the fallback, and the old file then stays until the next
    // save replaces it.
    if (ec && !FileHelper::WriteTextToFile(name, text)) {
        // Nowhere to keep it: leave the file alone rather than overwrite it with a fresh profile.
        StopSavingUnsafe(fmt::format("{} cannot be used as a profile ({}) and could not be kept as {} ({})",
                                     kUserFileName, reason, name, ec.message()));
        return;
    }
    log::Warn(
        "[DatabaseController] {} cannot be used as a profile ({}); kept as {}, starting a fresh profile",
        kUserFileName, reason, name);
}

void DatabaseController::InitCheckData(const GamePlayData& data) {
    // A list of the expected size is kept with its stamps. Otherwise the whole list is rebuilt
    // from the tuning data.
    if (_user.quests && _user.quests->size() == data.listQuest.size()) return;
    // Yesterday's date makes the rebuilt quests count as not received today. Nothing is saved
    // here; the new list reaches the disk with the next save.
    std::string yesterday =
        World::Current().Get<IWallClock>().Now().Date().AddDays(-1).Format(kInstantPattern);
    std::vector<UserQuest> quests;
    quests.reserve(data.listQuest.size());
    for (const DataQuest& q : data.listQuest) quests.push_back({q.id, yesterday});
    _user.quests = std::move(quests);
}

std::string DatabaseController::SerializeUser() {
    UserDataJson::Write(_user, writer_);
    // Returns a copy, since writer_ is shared with SaveUser and its text is replaced by the next
    // serialisation.
    return std::string(writer_.Text());
}

// The profile file's full path, made again only when the data folder changes.
const std::string& DatabaseController::UserFilePath() {
    // Background saves ask for the path each time, so it is kept and rebuilt only for a new
    // folder.
    if (userPathFolder_ != FileHelper::GetDataFolder() || userPath_.empty()) {
        userPathFolder_ = FileHelper::GetDataFolder();
        userPath_ = FileHelper::GetPath(kUserFileName);
    }
    return userPath_;
}

// Writes the whole profile, whatever part changed. With the background writer, true means that the
// text was handed over, not that it is on disk; later failures come through
// ReportBackgroundFailures.
bool DatabaseController::SaveUser() {
    if (savingStopped_ || !loaded_) {
        // The toast may not have been ready when the load found the trouble.
        if (cannotSave_) TellCannotSave();
        return false;
    }
    try {
        UserDataJson::Write(_user, writer_);
        if (background_) {
            // Serialised here, written by the writer's thread: the frame does not wait on the disk.
            background_->SubmitCopy(UserFilePath(), writer_.Text());
            return true;
        }
        return FileHelper::WriteTextToFile(kUserFileName, writer_.Text());
    } catch (const std::exception& e) {
        // Serialising or writing may throw; the caller gets false and the profile in memory stays
        // as it was.
        log::Error("[DatabaseController] saving the profile failed: {}", e.what());
        return false;
    }
}

void DatabaseController::OnApplicationPause(bool paused) {
    if (!paused) return;
    // The stamp must be set before the save, as GetOfflineSeconds counts from the stored sign-out.
    UpdateLogoutTime();
    SaveUser();
    FlushSaves();  // the system may stop a process in the background at any moment
}

void DatabaseController::OnApplicationQuit() {
    UpdateLogoutTime();
    SaveUser();
    FlushSaves();
}

void DatabaseController::OnDisable() {
    // Saves without touching the sign-out stamp: being disabled is not the same as leaving the
    // game.
    SaveUser();
    FlushSaves();
}

void DatabaseController::UpdateLogoutTime() {
    _user.lastSignout = NowStamp();
}

void DatabaseController::UpdateSigninTime() {
    _user.lastSignin = NowStamp();
}

void DatabaseController::ResetData() {
    FlushSaves();  // a save still in flight must not land after the reset
    FileHelper::WriteTextToFile(kUserFileName, "");
    FileHelper::WriteTextToFile(kDailyQuestFileName, "");
    // The old profile is still in _user, and the save at quit would write it back over the emptied
    // file.
    savingStopped_ = true;
    log::Info("[DatabaseController] profile reset; saving stops until the next start");
}

void DatabaseController::ClearData() {
    try {
        FileHelper::DeleteDirection(FileHelper::GetPath(""));
        if (clearPreferences_) clearPreferences_();
    } catch (const std::exception& e) {
        log::Warn("[DatabaseController] clearing the data failed: {}", e.what());
    }
    // Stands outside the try block so that saving stops even when the deletion failed halfway.
    savingStopped_ = true;
    log::Info("[DatabaseController] data cleared; saving stops until the next start");
}

// ---- profile operations ----

void DatabaseController::NotifyGoldChanged() {
    // An object that is not attached to a game object has no world of its own, so the current one
    // is used, if there is one.
    World* w = gameObject() ? &world() : World::CurrentOrNull();
    if (w) w->events().Dispatch(kGoldChangedEvent, _user.gold);
}

void DatabaseController::UpdateGold(double add) {
    if (NotFinite("UpdateGold", add)) return;
    // A negative amount spends gold, and the balance stops at zero: 50 with -80 added gives 0.
    // Callers that need the full price must check the balance beforehand.
    _user.gold = std::max(0.0, SaturatingAdd(_user.gold, add));
    NotifyGoldChanged();
    SaveUser();
}

void DatabaseController::UpdateKill(double totalKill, const KillsByLevel& kills) {
    if (NotFinite("UpdateKill", totalKill)) return;
    // All amounts are checked before the first change, so one bad entry cannot leave the total and
    // the per-level counts out of step.
    for (const auto& [level, n] : kills)
        if (NotFinite("UpdateKill", n)) return;
    _user.totalKill = SaturatingAdd(_user.totalKill, totalKill);
    bool created = false;
    // Feeds the daily kill quest as well. The new-entry flag is not needed, since the save below
    // happens anyway.
    Counter(kCounterKills, created).UpdateCount(totalKill);
    auto& list = Ensure(_user.kills);
    for (const auto& entry : kills) {
        int32_t level = entry.first;
        // Each level has one entry: kills for a known level are added to it, and a new level is
        // appended.
        auto it = std::find_if(list.begin(), list.end(), [&](const UserKill& k) { return k.level == level; });
        if (it != list.end())
            it->kill = SaturatingAdd(it->kill, entry.second);
        else
            list.push_back({level, entry.second});
    }
    SaveUser();
}

// The pointer goes straight into the profile and may dangle once UpdateKill adds a new level.
UserKill* DatabaseController::GetUserKillByLevel(int32_t level) {
    if (!_user.kills) return nullptr;
    for (UserKill& k : *_user.kills)
        if (k.level == level) return &k;
    return nullptr;
}

void DatabaseController::UpdateStage(int32_t stage) {
    _user.stage = stage;
    SaveUser();
}

void DatabaseController::UpdateRank(int32_t rank) {
    _user.rank = rank;
    SaveUser();
}

void DatabaseController::UpdateShowRate(int32_t num) {
    // Zero or less means "one more showing", while a positive number replaces the count.
    if (num <= 0)
        _user.countShowRate = SaturatingAdd(_user.countShowRate, 1);
    else
        _user.countShowRate = num;
    _user.isShowRate = true;
    SaveUser();
}

void DatabaseController::UpdateShadow(int32_t id) {
    _user.shadow = id;
    SaveUser();
}

void DatabaseController::UpdateSkin(int32_t skinId, double percent) {
    if (NotFinite("UpdateSkin", percent)) return;
    UserSkin* skin = _user.GetUserSkinById(skinId);
    if (skin) {
        // A finished skin is left alone: no save, no level reset to 1, and the current collection
        // does not move.
        if (skin->percent >= 100) return;
        skin->percent = SaturatingAdd(skin->percent, percent);
        // Progress stops at 100: 80 with 30 added is 100, not 110.
        if (skin->percent > 100) skin->percent = 100;
    } else {
        const DataCharactor* c = data_ ? data_->GetCharactorDataById(skinId) : nullptr;
        // An unknown character is still recorded, so the player's progress is kept.
        if (!c) log::Warn("[DatabaseController] character {} is not in the tuning table; quality 0", skinId);
        UserSkin s;
        s.id = skinId;
        s.quality = c ? c->quality : 0;
        s.percent = percent;
        Ensure(_user.skins).push_back(s);
        // Taken after the push, which may have moved the elements.
        skin = &_user.skins->back();
    }
    // Reaching 100 unlocks the skin at level 1 and sets its experience bonus through
    // UpdateLevelNoSave.
    if (skin->percent >= 100) UpdateLevelNoSave(*skin, 1);
    SetCollectionNoSave(skinId);
    SaveUser();
}

void DatabaseController::UpdateLevelNoSave(UserSkin& skin, int32_t level) {
    skin.level = level;
    const DataCharactor* c = data_ ? data_->GetCharactorDataById(skin.id) : nullptr;
    // The bonus is stored beside the level, so both must change together. Without tuning data for
    // the character it becomes 0.
    skin.bonusExp = c ? static_cast<double>(c->GetExpBonus(level)) : 0.0;
    SetCollectionNoSave(skin.id);
}

void DatabaseController::UpdateLevel(int32_t skinId, int32_t level) {
    if (level < 0) {
        log::Error("[DatabaseController] UpdateLevel ignored: level {} of character {} is negative", level,
                   skinId);
        return;
    }
    UserSkin* skin = _user.GetUserSkinById(skinId);
    // A skin the player does not have is ignored without a message, and nothing is saved.
    if (!skin) return;
    UpdateLevelNoSave(*skin, level);
    SaveUser();
}

void DatabaseController::SetCollectionNoSave(int32_t id) {
    // 64-bit: an id near the bottom of the 32-bit range must not overflow; the quotient fits again.
    _user.collection = static_cast<int32_t>((int64_t{id} - 1001) / 5);
}

void DatabaseController::SetCollection(int32_t id) {
    SetCollectionNoSave(id);
    SaveUser();
}

// `id` is matched against the quality of a skin. The pointers lead into the profile and may dangle
// once UpdateSkin adds a skin.
std::vector<UserSkin*> DatabaseController::GetUserSkinCollection(int32_t id) {
    std::vector<UserSkin*> out;
    if (!_user.skins) return out;
    for (UserSkin& s : *_user.skins)
        if (s.quality == id) out.push_back(&s);
    return out;
}

double DatabaseController::GetOfflineSeconds() {
    // Asking for the time away also stamps the sign-in, but only in memory; the next save stores
    // it.
    UpdateSigninTime();
    if (_user.lastSignout.empty()) return 0;
    std::optional<DateTime> out = ParseInstant(_user.lastSignout);
    if (!out) {
        log::Warn("[DatabaseController] lastSignout \"{}\" is not a time stamp", _user.lastSignout);
        return 0;
    }
    // A sign-out stamped after now (the clock was set back) is no time away, not a negative one.
    return std::max(0.0, World::Current().Get<IWallClock>().Now().SecondsSince(*out));
}

double DatabaseController::GetOnlineRewardTime() {
    // -1 means that no reward has been received yet, so no wait is running.
    if (_user.lastOnlineReward.empty()) return -1;
    std::optional<DateTime> last = ParseInstant(_user.lastOnlineReward);
    if (!last) return 0;  // a broken stamp: the reward is ready
    const double since = World::Current().Get<IWallClock>().Now().SecondsSince(*last);
    if (since < 0) {
        // The stamp lies in the future, so the clock was set back. The wait starts again from now,
        // instead of lasting as long as the clock was moved.
        OnlineRewardReceived();
        return 300.0;
    }
    // Seconds left of the 300: 120 seconds after the last reward this gives 180, and from 300
    // seconds on it is zero or less.
    return 300.0 - since;
}

void DatabaseController::OnlineRewardReceived() {
    _user.lastOnlineReward = NowStamp();
    SaveUser();
}

void DatabaseController::CreateOnlineReward() {
    CreateOnlineReward(DefaultRandom());
}

void DatabaseController::CreateOnlineReward(Random& random) {
    // A profile that has not passed a stage still gets the offer of stage 1, not zero gold.
    int32_t q = std::max(_user.stage, 1);
    // Three numbers are drawn on each call, in a fixed order, whatever the outcome. Changing the
    // order or skipping a draw would change what a given seed produces.
    float r1 = random.Range(0.0f, 100.0f);
    float r2 = random.Range(0.0f, 100.0f);
    std::vector<RewardData> offer;
    // 64-bit products: a huge stage must not overflow before the cap applies.
    offer.push_back({BonusType::MONEY, static_cast<int32_t>(std::min<int64_t>(int64_t(q) * 300, 1000))});
    // Stage 3 offers 900 and 1500 gold; from stage 4 on both caps apply, giving 1000 and 2000.
    offer.push_back({BonusType::MONEY, static_cast<int32_t>(std::min<int64_t>(int64_t(q) * 500, 2000))});
    float r3 = random.Range(0.0f, 100.0f);
    // r1 picks the kind with a 40 percent chance of EXP_X2, and r3 separately picks the amount
    // with a 40 percent chance of two.
    offer.push_back({r1 < 40 ? BonusType::EXP_X2 : BonusType::HEART, r3 < 40 ? 2 : 1});
    offer.push_back({r2 < 25 ? BonusType::BOOM : BonusType::IMMORTAL, 1});
    _user.onineRewards = std::move(offer);
    SaveUser();
}

double DatabaseController::GetPlantSeconds() {
    if (!_user.userTree) _user.userTree.emplace();
    UserTree& tree = *_user.userTree;
    // -1 tells the caller that nothing is planted.
    if (tree.lastPlant.empty()) return -1;
    // An empty tree from an earlier day is cleared and its index starts over. A tree that still
    // holds gold is kept across midnight, so the player can collect it later. A broken stamp
    // without gold is cleared here as well, since it never counts as today.
    if (!IsToday(tree.lastPlant) && tree.gold <= 0) {
        tree.lastPlant.clear();
        tree.index = 0;
        SaveUser();
        return -1;
    }
    std::optional<DateTime> planted = ParseInstant(tree.lastPlant);
    if (!planted) return 0;  // gold waits on a tree with a broken stamp: ripe
    const DateTime now = World::Current().Get<IWallClock>().Now();
    if (now < *planted) {
        // Planted in the future, so the clock was set back: growth starts again from now with the
        // full time.
        tree.lastPlant = now.Format(kInstantPattern);
        SaveUser();
        return tree.time;
    }
    // A tree with a time of 600 planted 200 seconds ago gives 400; zero or less means ripe.
    return tree.time - now.SecondsSince(*planted);
}

void DatabaseController::TreeGoldPlant(double gold, double time) {
    // Both values are checked before the tree is touched, so a refused call leaves the old
    // planting intact.
    if (NotFinite("TreeGoldPlant", gold) || NotFinite("TreeGoldPlant", time)) return;
    if (!_user.userTree) _user.userTree.emplace();
    _user.userTree->gold = gold;
    _user.userTree->time = time;
    _user.userTree->lastPlant = NowStamp();
    SaveUser();
}

void DatabaseController::TreeGoldCollect() {
    if (!_user.userTree) _user.userTree.emplace();
    UserTree& tree = *_user.userTree;
    // Counts on when the tree was planted today, and starts again at 0 for one planted earlier.
    // lastPlant is kept, so GetPlantSeconds can still tell which day the emptied tree belongs to.
    if (IsToday(tree.lastPlant))
        tree.index = SaturatingAdd(tree.index, 1);
    else
        tree.index = 0;
    tree.gold = 0;
    tree.time = 0;
    SaveUser();
}

// Finds the counter or appends a new one, without saving; `created` lets the caller decide about
// that. The reference may dangle once another counter is added.
QuestInfo& DatabaseController::Counter(int32_t id, bool& created) {
    auto& list = Ensure(_user.questInfo);
    for (QuestInfo& q : list)
        if (q.id == id) {
            created = false;
            return q;
        }
    list.push_back(QuestInfo::Create(id));
    created = true;
    return list.back();
}

QuestInfo& DatabaseController::GetQuestInfo(int32_t id) {
    bool created = false;
    QuestInfo& q = Counter(id, created);
    // A mere look-up does not write the file; only a newly made counter does.
    if (created) SaveUser();
    return q;
}

void DatabaseController::QuestUpdate(int32_t id) {
    auto& list = Ensure(_user.quests);
    auto it = std::find_if(list.begin(), list.end(), [&](const UserQuest& q) { return q.id == id; });
    if (it == list.end()) {
        list.push_back({id, ""});
        // Found again from the end, because the push may have moved the elements and made the old
        // iterator invalid.
        it = list.end() - 1;
    }
    it->timeRecieved = NowStamp();
    SaveUser();
}

// No value means that the quest is unknown, was never received or has a broken stamp.
std::optional<DateTime> DatabaseController::QuestReceivedTime(int32_t id) {
    if (!_user.quests) return std::nullopt;
    auto& list = *_user.quests;
    auto it = std::find_if(list.begin(), list.end(), [&](const UserQuest& q) { return q.id == id; });
    if (it == list.end()) return std::nullopt;
    std::optional<DateTime> t = ParseInstant(it->timeRecieved);
    if (!t) return std::nullopt;
    const DateTime now = World::Current().Get<IWallClock>().Now();
    if (*t > now) {
        // A future stamp is pulled back to now and saved, so a clock that was set back cannot
        // block the quest until the old date comes round.
        it->timeRecieved = now.Format(kInstantPattern);
        SaveUser();
        // Parsed from the stored text, so this call gives the same instant as later ones.
        return ParseInstant(it->timeRecieved);
    }
    return t;
}

double DatabaseController::GetQuestCountToday(bool isKill) {
    bool created = false;
    QuestInfo& q = Counter(isKill ? kCounterKills : kCounterAds, created);
    std::optional<DateTime> day = DateTime::ParseExact(q.timeUpdate, kDayPattern);
    DateTime today = World::Current().Get<IWallClock>().Now().Date();
    // The first question on a new day, or with a broken stamp, starts the count at zero. A stamp
    // from a later day keeps its count, so setting the clock back does not clear it.
    if (!day || *day < today) {
        q.count = 0;
        q.timeUpdate = today.Format(kDayPattern);
        created = true;  // changed: save
    }
    double count = q.count;
    if (created) SaveUser();
    if (isKill) return count;
    // The number from the ads callback wins when one is set. The stored counter has been rolled
    // over to today all the same.
    return rewardedAdsCount_ ? rewardedAdsCount_() : count;
}

void DatabaseController::AdsUpdate() {
    bool created = false;
    Counter(kCounterAds, created).UpdateCount(1);
    SaveUser();
}

void DatabaseController::LoginUpdate() {
    bool created = false;
    Counter(kCounterLogin, created).UpdateCountDailyQuest();
    SaveUser();
}

double DatabaseController::GetLoginDays() {
    QuestInfo& q = GetQuestInfo(kCounterLogin);
    const DateTime today = World::Current().Get<IWallClock>().Now().Date();
    std::optional<DateTime> day = DateTime::ParseExact(q.timeUpdate, kDayPattern);
    // A counter whose day cannot be read counts as one day.
    if (!day) return 1;
    if (today < day->Date()) {
        // The clock was set back: the stamp moves to today so that the difference cannot be
        // negative.
        q.timeUpdate = today.Format(kDayPattern);
        SaveUser();
        return 0;
    }
    // Rounds to the nearest whole day, so a span that is an hour short still counts: 47 hours is
    // 1.96 days and gives 2.
    return std::floor(today.SecondsSince(day->Date()) / 86400.0 + 0.5);
}

void DatabaseController::ItemRecieved(BonusType type, double count) {
    if (NotFinite("ItemRecieved", count)) return;
    // NONE stands for gold here, which keeps its fraction. Other items are whole numbers and are
    // held within the 32-bit range.
    if (type == BonusType::NONE)
        UpdateGold(count);
    else
        ItemUpdate(type, SaturatingToInt32(count));
}

void DatabaseController::ItemUpdate(BonusType type, int32_t count) {
    auto& list = Ensure(_user.bonusItems);
    int32_t id = static_cast<int32_t>(type);
    auto it = std::find_if(list.begin(), list.end(), [&](const StorageBonus& b) { return b.id == id; });
    if (it != list.end())
        it->count = SaturatingAdd(it->count, count);
    else
        list.push_back({id, count});
    SaveUser();
}

// Reads without creating the list, so an absent list and a missing item both give 0.
int32_t DatabaseController::GetItemCount(BonusType type) const {
    if (!_user.bonusItems) return 0;
    for (const StorageBonus& b : *_user.bonusItems)
        if (b.id == static_cast<int32_t>(type)) return b.count;
    return 0;
}

std::vector<StorageBonus>& DatabaseController::GetStorageBonus() {
    // Gives direct access to the stored items; changes made through the reference are not saved
    // until something calls SaveUser.
    return Ensure(_user.bonusItems);
}

void DatabaseController::UpdateTutorial(int32_t /*type*/) {
    SaveUser();
}

void DatabaseController::UpdateBlindBoxData(const std::vector<BlindBoxCount>& counts) {
    auto& list = Ensure(_user.userBlindBox);
    // Counts are added to the stored totals, so passing the same tally twice counts it twice. The
    // single save comes after the loop.
    for (const BlindBoxCount& c : counts) {
        auto it = std::find_if(list.begin(), list.end(), [&](const UserBlindBox& b) { return b.id == c.id; });
        if (it != list.end())
            it->count = SaturatingAdd(it->count, static_cast<double>(c.count));
        else
            list.push_back({c.id, static_cast<double>(c.count)});
    }
    SaveUser();
}

double DatabaseController::GetBlindBoxByID(int32_t id) const {
    if (!_user.userBlindBox) return 0;
    for (const UserBlindBox& b : *_user.userBlindBox)
        if (b.id == id) return b.count;
    return 0;
}

int32_t DatabaseController::GetBlindBoxPlayAdsCountByID(int32_t id) {
    auto& list = Ensure(_user.userBlindBoxPlayAds);
    auto it =
        std::find_if(list.begin(), list.end(), [&](const UserBlindBoxPlayAds& b) { return b.id == id; });
    if (it == list.end() || it->lastPlay.empty()) return 0;
    if (IsToday(it->lastPlay)) return it->count;
    // A play stamped after now (the clock was set back across midnight): the day's plays still
    // count, from a stamp pulled back to now, so that setting the clock back does not reopen the
    // day's limit.
    std::optional<DateTime> last = ParseInstant(it->lastPlay);
    if (last && *last > World::Current().Get<IWallClock>().Now()) {
        it->lastPlay = NowStamp();
        SaveUser();
        return it->count;
    }
    // Reset only in memory. The old stamp stays, so a reload repeats this step and
    // UpdateBlindBoxPlayAdsCountByID also starts from zero.
    it->count = 0;
    return 0;
}

void DatabaseController::UpdateBlindBoxPlayAdsCountByID(int32_t id) {
    auto& list = Ensure(_user.userBlindBoxPlayAds);
    auto it =
        std::find_if(list.begin(), list.end(), [&](const UserBlindBoxPlayAds& b) { return b.id == id; });
    if (it == list.end()) {
        list.push_back({id, 0, ""});
        it = list.end() - 1;
    }
    // Plays of an earlier day do not count toward today's.
    if (!IsToday(it->lastPlay)) it->count = 0;
    it->lastPlay = NowStamp();
    it->count = SaturatingAdd(it->count, 1);
    SaveUser();
}

RankItem* DatabaseController::GetFakePlayerRandom(bool isBoss, bool isBiger) {
    return GetFakePlayerRandom(isBoss, isBiger, DefaultRandom());
}

// Picks a ladder entry near the player's rank and returns a pointer into _rank, not a copy, so it
// may dangle after another Load. An empty ladder gives nullptr.
RankItem* DatabaseController::GetFakePlayerRandom(bool isBoss, bool isBiger, Random& random) {
    const int32_t n = static_cast<int32_t>(_rank.datas.size());
    if (n == 0) return nullptr;
    const int32_t r = _user.rank;
    int32_t index;
    if (isBoss) {
        // Rounds the rank down to a hundred and picks from the hundred before it: rank 257 gives m
        // = 200 and an index from 100 to 199. Below rank 100 there is no such band, so rank 57
        // picks from 57 to 99.
        int32_t m = (r / 100) * 100;
        if (m - 100 >= 0)
            index = random.Range(m - 100, m);
        else
            index = r == 1 ? random.Range(2, 100) : random.Range(r, 100);
    } else if (r >= n) {
        // A rank at or past the end of the ladder gets the first entry, whatever isBiger says.
        index = 0;
    } else {
        // isBiger picks from the entries before index r, otherwise from r to the end: with r = 40
        // and n = 500 that is 0 to 39 or 40 to 499.
        index = isBiger ? random.Range(0, r) : random.Range(r, n);
    }
    // A ladder shorter than the boss's band of 100 keeps the pick on the ladder.
    index = std::clamp(index, 0, n - 1);
    RankItem& item = _rank.datas[static_cast<size_t>(index)];
    // Written into the shared entry, so the caller can read the zero-based position from the item
    // it gets.
    item.rankPos = index;
    return &item;
}

}  // namespace zavrik
