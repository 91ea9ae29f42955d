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

namespace zavrik {
namespace {

// Stored in the `type` column; the numbers are part of the file format.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// Result codes that mean "this file is not (or no longer) a store we can read", as opposed to
// "the file cannot be reached right now" (permissions, locks, a full disk), which must not cost the
// player the file.
bool MeansDamaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && s_; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }
    void BindText(int i, std::string_view t) {
        sqlite3_bind_text(s_, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }

  private:
    sqlite3_stmt* s_ = nullptr;
    int rc_;
};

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
    if (persistent_) Flush();
    Close();
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& file) {
    values_.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step, int code) {
        log::Warn("[Prefs] {}: {} failed: {}", file, step, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    // The first statement reads the header: a file of other bytes fails here with "not a database".
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("journal mode", rc);
    // In WAL mode NORMAL keeps every commit atomic; Flush() makes the log durable in the main file.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    {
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
        switch (type) {
            case kInt: {
                int64_t v = sqlite3_column_int64(s, 2);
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
            default:
                log::Warn("[Prefs] {}: key {} has unknown type {}; ignored", file, key, type);
        }
    }
    if (rc != SQLITE_DONE) return fail("read", rc);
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
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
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

void PreferenceStore::Write(std::string_view key, const Value& value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!db_) return;
    Statement st(db_,
                 "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    if (st.ok()) {
        st.BindText(1, key);
        sqlite3_bind_int(st.get(), 2, int(value.index()));
        if (auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int(st.get(), 3, *i);
        if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(st.get(), 3, double(*f));
        if (auto* s = std::get_if<std::string>(&value)) st.BindText(3, *s);
        if (sqlite3_step(st.get()) == SQLITE_DONE) return;
    }
    log::Error("[Prefs] saving {} to {} failed: {}", key, path_, sqlite3_errmsg(db_));
}

void PreferenceStore::Erase(const char* sql, std::string_view key, bool withKey) {
    if (!db_) return;
    Statement st(db_, sql);
    if (st.ok()) {
        if (withKey) st.BindText(1, key);
        if (sqlite3_step(st.get()) == SQLITE_DONE) return;
    }
    log::Error("[Prefs] deleting from {} failed: {}", path_, sqlite3_errmsg(db_));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Erase("DELETE FROM prefs WHERE key = ?1", key, true);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    Erase("DELETE FROM prefs", {}, false);
}

void PreferenceStore::Flush() {
    if (!db_ || !persistent_) return;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) log::Warn("[Prefs] flushing {} failed: {}", path_, sqlite3_errmsg(db_));
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateDefault(World&) {
    log::Warn("[Prefs] no preference store installed; settings are kept in memory only");
    return std::make_unique<PreferenceStore>(":memory:");
}

}  // namespace zavrik
