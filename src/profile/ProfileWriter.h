#pragma once
// One background writer for whole-file saves, so a burst of saves (a gold rain credits every coin)
// never waits on the disk in a frame. The main thread serialises and hands over the text; the
// writer replaces the file atomically and durably (temp file, fsync, rename, fsync of the folder).
// Saves coalesce: of the texts handed over while a write is in flight only the latest is written
// next, and at most one write is in flight. Flush waits until everything handed over is on disk.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zavrik {

class ProfileWriter {
  public:
    // Writes `text` to the file `path` (a full path) and returns the error text, empty on success.
    using WriteFn = std::function<std::string(const std::string& path, const std::string& text)>;
    struct Failure {
        std::string path;
        std::string error;
    };

    // `write` runs on the writer's thread (default: the atomic, durable replace of engine/Files).
    explicit ProfileWriter(WriteFn write = {});
    // Writes what is still pending, then stops the thread.
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    // Hands `text` over for `path`; replaces a text for the same path that is not written yet.
    void Submit(std::string path, std::string text);
    // The same, copying into buffers the writer keeps from earlier saves: once they have grown to
    // the file's size, a steady stream of saves allocates nothing on the caller's thread.
    void SubmitCopy(std::string_view path, std::string_view text);
    // Waits until every text handed over is written; true when every write since the last Flush
    // succeeded.
    bool Flush();
    // The writes that failed since the last call (main thread: report them to the player).
    std::vector<Failure> TakeFailures();
    // Files written so far (coalesced saves count once).
    uint64_t WritesDone() const;

  private:
    void Run();

    struct Pending {
        std::string path;
        std::string text;
    };
    WriteFn write_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Pending> pending_;  // one entry per path, latest text
    std::vector<Pending> spare_;    // written entries, their buffers kept for SubmitCopy
    std::vector<Failure> failures_;
    bool busy_ = false;
    bool stop_ = false;
    bool failedSinceFlush_ = false;
    uint64_t writes_ = 0;
    std::thread thread_;  // last: starts after the state above exists
};

}  // namespace zavrik
