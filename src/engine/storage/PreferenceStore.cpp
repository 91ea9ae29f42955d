/*
 * Keeps a full copy of the preferences in a map and mirrors each change into an SQLite table.
 * Opening loads the whole table into the map, after which reads touch only the map. A change goes
 * to the map first, then to a queue of unsaved writes, and Commit empties that queue in one
 * transaction or leaves it whole for a later try. The constructor picks between the file, a fresh
 * file after the damaged one is renamed, and a memory-only database. Both the map and the queue
 * must be updated before Commit runs, since Commit reads only the queue.
 */
#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// Opening may wait this long for another connection (before the first frame).
constexpr int kOpenWaitMs = 2000;

// Stored in the `type` column; the numbers are part of the file format.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// Result codes that mean "this file is not (or no longer) a store we can read", as opposed to
// "the file cannot be reached right now" (permissions, locks, a full disk), which must not cost the
// player the file.
bool MeansDamaged(int rc) {
    // Extended codes carry the primary code in the low byte, so the mask lets every variant match:
    // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Owns one prepared statement and finalizes it on scope exit, so the early returns in TryOpen and
// Commit leak nothing. Check ok() before stepping; after a failed prepare the pointer is null,
// which sqlite3_finalize accepts.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && s_; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }
    // Parameter numbers start at 1. The byte length is passed because a string_view need not end
    // in a zero byte, and SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer
    // may go away before the step.
    void BindText(int i, std::string_view t) {
        sqlite3_bind_text(s_, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }

  private:
    sqlite3_stmt* s_ = nullptr;
    int rc_;
};

// The text is fetched before its size, because sqlite3_column_text may convert the value and the
// byte count must be that of the converted form. Using the count keeps embedded zero bytes; an SQL
// NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, col))) : std::string();
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path, const IWallClock* clock)
    : path_(std::move(path)), clock_(clock) {
    if (path_ == ":memory:") {
        OpenInMemory();
        return;
    }
    OpenResult r = TryOpen(path_);
    // Only a damaged file is renamed and tried again, and only once. An unavailable one stays
    // untouched and the store falls through to memory. The connection is closed first so that the
    // rename does not act on a file this store still holds open.
    if (r == OpenResult::Damaged) {
        Close();
        MoveAside();
        r = TryOpen(path_);
    }
    if (r == OpenResult::Ok) {
        persistent_ = true;
        return;
    }
    Close();
    log::Error("[Prefs] cannot use {}; settings are kept in memory only this session", path_);
    OpenInMemory();
}

PreferenceStore::~PreferenceStore() {
    // Dropping the token first turns the hook left by RetryEachFrame into a no-op, as its weak
    // pointer expires here.
    alive_.reset();
    // A false Flush alone does not mean loss: the commit may have succeeded and only the
    // checkpoint failed, in which case the values are still in the write-ahead log. Only writes
    // left in the queue are gone.
    if (db_ && !Flush(kCloseWait) && PendingWrites() > 0)
        log::Error("[Prefs] {} stayed locked by another connection; {} settings of this session are lost",
                   path_, PendingWrites());
    Close();
}

// Opens the file, checks it, creates the table if needed and loads every row. On failure db_ may
// still hold a connection, because SQLite usually hands one out even when opening fails, so the
// caller must call Close before trying again.
PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& file) {
    values_.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step, int code) {
        log::Warn("[Prefs] {}: {} failed: {}", file, step, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    // Set before the first statement, since switching the journal mode can already meet another
    // connection's lock.
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    sqlite3_extended_result_codes(db_, 1);

    // The first statement reads the header: a file of other bytes fails here with "not a database".
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("journal mode", rc);
    // In WAL mode NORMAL keeps every commit atomic; Flush() makes the log durable in the main file.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    {
        // A sound database yields a single row reading "ok"; otherwise the rows describe problems,
        // and the first is enough to reject the file.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return fail("check", check.rc());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail("check", rc);
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            log::Warn("[Prefs] {}: check failed: {}", file, verdict);
            return OpenResult::Damaged;
        }
    }
    // The value column has no declared type, so SQLite applies no conversion and the string "12"
    // stays text instead of turning into a number.
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS prefs ("
                      "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("create table", rc);

    Statement read(db_, "SELECT key, type, value FROM prefs");
    if (!read.ok()) {
        // A database of some other program that happens to have a "prefs" table of another shape.
        log::Warn("[Prefs] {}: the prefs table has an unknown shape: {}", file, sqlite3_errmsg(db_));
        return OpenResult::Damaged;
    }
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        std::string key = ColumnText(read.get(), 0);
        int type = sqlite3_column_int(read.get(), 1);
        sqlite3_stmt* s = read.get();
        // The type column decides how the value is read, not the way SQLite happens to store it.
        switch (type) {
            case kInt: {
                int64_t v = sqlite3_column_int64(s, 2);
                // SQLite integers have 64 bits, so a row holding 3000000000 loads as 2147483647
                // instead of wrapping to a negative number.
                v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max());
                values_[key] = int32_t(v);
                break;
            }
            case kFloat:
                // SQLite keeps NaN as NULL.
                values_[key] = sqlite3_column_type(s, 2) == SQLITE_NULL
                                   ? std::numeric_limits<float>::quiet_NaN()
                                   : float(sqlite3_column_double(s, 2));
                break;
            case kString:
                values_[key] = ColumnText(s, 2);
                break;
            // Such a row never enters values_, so reads treat the key as unset, yet the row itself
            // stays in the file.
            default:
                log::Warn("[Prefs] {}: key {} has unknown type {}; ignored", file, key, type);
        }
    }
    if (rc != SQLITE_DONE) return fail("read", rc);
    // From now on nothing waits unless asked to (Commit and Flush set their own wait).
    sqlite3_busy_timeout(db_, 0);
    return OpenResult::Ok;
}

void PreferenceStore::OpenInMemory() {
    persistent_ = false;
    values_.clear();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Only the in-memory copy is left; every operation still works on it.
        Close();
    }
}

void PreferenceStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::MoveAside() {
    namespace fs = std::filesystem;
    std::string base =
        path_ + ".corrupt-" + (clock_ ? clock_->Now() : SystemClock().Now()).Format("yyyyMMddHHmmss");
    std::string target = base;
    std::error_code ec;
    // Two damaged files stamped with the same second must not overwrite each other: if the base
    // name is taken, "-2" is tried, then "-3", and so on.
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    // With the file still in place, the constructor's second TryOpen meets the same damaged file,
    // and the store ends up in memory.
    if (ec) {
        log::Error("[Prefs] {} is damaged and cannot be moved aside: {}", path_, ec.message());
        return;
    }
    // The log belongs to the damaged file; the shared-memory index is rebuilt on demand.
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", target + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    log::Error("[Prefs] {} was not a usable preference store; kept as {} and started afresh", path_, target);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type, and nothing is converted: after
    // SetFloat("x", 1), GetInt("x", 7) returns 7.
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Write(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    // The map compares bytes, so "B" comes before "a".
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

std::optional<PreferenceStore::Type> PreferenceStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (std::holds_alternative<int32_t>(it->second)) return Type::Int;
    if (std::holds_alternative<float>(it->second)) return Type::Float;
    return Type::String;
}

// Common path of every single-key change; an empty optional means delete. The map is updated
// before the queue because the value is moved into the queue afterwards.
void PreferenceStore::Write(std::string_view key, std::optional<Value> value) {
    if (value) {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(std::string(key), *value);
        else
            it->second = *value;
    } else {
        auto it = values_.find(key);
        // Deleting a key that is not held queues nothing and starts no transaction.
        if (it == values_.end()) return;
        values_.erase(it);
    }
    // A newer write replaces the queued one: setting a key to 3 and then 5 while the file is
    // locked leaves one entry, 5. A delete also replaces a queued set rather than removing it,
    // since the file may still hold an older value.
    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        p->second = std::move(value);
    Commit(std::chrono::milliseconds{0});
}

void PreferenceStore::DeleteKey(std::string_view key) {
    Write(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Earlier queued writes are dropped because the wipe would remove them anyway. Writes made
    // afterwards queue up behind the flag, and Commit runs the wipe before them.
    pending_.clear();
    pendingDeleteAll_ = true;
    Commit(std::chrono::milliseconds{0});
}

// Writes the queue as one transaction, waiting up to `wait` for the lock. The queue is cleared
// only after COMMIT succeeds, so any failure leaves it complete for the next try.
bool PreferenceStore::Commit(std::chrono::milliseconds wait) {
    if (PendingWrites() == 0) return true;
    if (!db_) {
        // Only the in-memory copy is left: it already holds every write.
        pending_.clear();
        pendingDeleteAll_ = false;
        return true;
    }
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    // IMMEDIATE takes the write lock first, so a busy file fails here, before anything is written.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && pendingDeleteAll_)
        ok = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && !pending_.empty()) {
        Statement upsert(db_,
                         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
        ok = upsert.ok() && erase.ok();
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            const std::optional<Value>& value = it->second;
            Statement& st = value ? upsert : erase;
            // A statement that has been stepped must be reset before it accepts new bindings;
            // clearing them keeps values of the previous key from carrying over.
            sqlite3_reset(st.get());
            sqlite3_clear_bindings(st.get());
            st.BindText(1, it->first);
            if (value) {
                // The variant's index is stored as the type number, so the order of alternatives
                // in Value must match StoredType: int32_t 0, float 1, string 2. Reordering them
                // would make existing files load wrongly.
                sqlite3_bind_int(st.get(), 2, int(value->index()));
                if (auto* i = std::get_if<int32_t>(&*value)) sqlite3_bind_int(st.get(), 3, *i);
                if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(st.get(), 3, double(*f));
                if (auto* t = std::get_if<std::string>(&*value)) st.BindText(3, *t);
            }
            ok = sqlite3_step(st.get()) == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db_, 0);
    if (!ok) {
        // Copied before the rollback, which replaces the connection's error message.
        std::string why = sqlite3_errmsg(db_);
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite has already rolled back by itself; a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!writeFailing_)
            log::Warn("[Prefs] writing to {} failed ({}); {} settings wait in memory and are retried", path_,
                      why, PendingWrites());
        writeFailing_ = true;
        return false;
    }
    // Logged before the queue is cleared, so the count is that of the settings just written.
    if (writeFailing_) log::Info("[Prefs] the {} waiting settings are now in {}", PendingWrites(), path_);
    writeFailing_ = false;
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
}

bool PreferenceStore::WritePending() {
    return Commit(std::chrono::milliseconds{0});
}

void PreferenceStore::RetryEachFrame(World& world) {
    // The hook holds a weak pointer and tests it before touching `this`, so a world that outlives
    // the store does not reach a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    world.AddHook(World::Phase::PostUpdate, [alive, this] {
        if (!alive.expired() && PendingWrites() > 0) WritePending();
    });
}

bool PreferenceStore::Flush(std::chrono::milliseconds maxWait) {
    using namespace std::chrono;
    // One deadline covers both steps: with a maxWait of 1000 ms, a commit that took 300 ms leaves
    // the checkpoint about 700 ms.
    const auto deadline = steady_clock::now() + maxWait;
    bool written = Commit(maxWait);
    // A memory-only store has no file to checkpoint, so the result of the commit is the whole
    // answer.
    if (!db_ || !persistent_) return written;
    auto left = std::max(milliseconds{0}, duration_cast<milliseconds>(deadline - steady_clock::now()));
    sqlite3_busy_timeout(db_, static_cast<int>(left.count()));
    // TRUNCATE copies the whole log into the main file, syncs it and cuts the log to zero length.
    // It also has to wait for readers still using the log, so it can fail after a successful
    // commit, and Flush then returns false with nothing pending.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_, 0);
    if (rc != SQLITE_OK) log::Warn("[Prefs] flushing {} failed: {}", path_, sqlite3_errmsg(db_));
    return written && rc == SQLITE_OK;
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateDefault(World&) {
    log::Warn("[Prefs] no preference store installed; settings are kept in memory only");
    return std::make_unique<PreferenceStore>(":memory:");
}

}  // namespace zavrik
