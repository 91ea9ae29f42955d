#pragma once
// The engine's key-value preference store: int, float and string values by key, kept in an SQLite
// file. One value per key: a Set of any type replaces whatever the key held, and a Get of another
// type than the stored one gives the default.
//
// Writes go through to the file at once, each in its own transaction (write-ahead log), so a crash
// keeps either the old or the new value, never a torn one. Flush() also checkpoints the log into the
// main file and syncs it. Reads come from an in-memory copy. Main thread only.
//
// A write never waits for the file: when another connection holds its write lock (or the write
// fails otherwise), the value is already in memory, so reads see it, and the write waits in a pending
// list, the latest value per key. The pending writes go to the file, all in one transaction, at the
// next write, on every frame (RetryEachFrame) and at Flush, until they are on disk. Only Flush with a
// wait, and closing the store (up to kCloseWait), wait for the lock.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace zavrik {

class World;
class IWallClock;

class PreferenceStore {
  public:
    // Opens (or creates) the store at `path`. A file that is not a usable store is renamed to
    // "<path>.corrupt-<yyyyMMddHHmmss>" and a fresh store is started. When no file can be used at all
    // the store lives in memory only (logged). ":memory:" asks for that directly. `clock` (not owned;
    // the system clock when null) stamps the names of damaged files.
    explicit PreferenceStore(std::string path, const IWallClock* clock = nullptr);
    // How long closing the store waits for another connection's lock to write what is pending.
    static constexpr std::chrono::milliseconds kCloseWait{1000};
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    enum class Type { Int, Float, String };
    // Every key held, in key order, and the type of a key's value (none when the key is not set).
    std::vector<std::string> Keys() const;
    std::optional<Type> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes what is pending and makes every write so far durable in the main file, waiting at most
    // `maxWait` for a lock another connection holds (by default not at all). True when everything
    // is on disk; otherwise the pending writes stay and are retried.
    bool Flush(std::chrono::milliseconds maxWait = std::chrono::milliseconds{0});
    // Tries the pending writes once more, without waiting; true when none is left.
    bool WritePending();
    // Calls WritePending after every frame of `world` while writes are pending (for as long as both
    // live).
    void RetryEachFrame(World& world);
    // Keys whose latest write has not reached the file yet (a pending DeleteAll counts as one).
    size_t PendingWrites() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }

    // The world's store when the session installed none: in memory only (logged).
    static std::unique_ptr<PreferenceStore> CreateDefault(World& world);

    const std::string& path() const { return path_; }
    // False when the store fell back to memory (nothing will be saved).
    bool IsPersistent() const { return persistent_; }
    size_t Count() const { return values_.size(); }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    OpenResult TryOpen(const std::string& file);
    void OpenInMemory();
    void Close();
    void MoveAside();
    void Write(std::string_view key, std::optional<Value> value);
    bool Commit(std::chrono::milliseconds wait);

    std::string path_;
    const IWallClock* clock_ = nullptr;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::map<std::string, Value, std::less<>> values_;
    // The latest write per key that is not on disk yet; none: the key was deleted.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool pendingDeleteAll_ = false;  // a DeleteAll waits, before every write in pending_
    bool writeFailing_ = false;      // the last commit failed (logged once per run of failures)
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zavrik
