#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "profile/ProfileWriter.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

// A disk that holds each write until the test lets it go, and records what reached it.
struct GatedDisk {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    // Raised before the wait at the gate, so a test can see that a write has begun while that
    // write is still held.
    std::atomic<int> started{0};
    std::vector<std::string> written;
    std::string failWith;

    ProfileWriter::WriteFn Fn() {
        return [this](const std::string&, const std::string& text) {
            ++started;
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [this] { return open; });
            written.push_back(text);
            return failWith;
        };
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m);
            // Set under the mutex, so the change cannot fall between a waiter's check of the flag
            // and its going to sleep, which would lose the wake-up.
            open = true;
        }
        cv.notify_all();
    }
};

}  // namespace

// Both ways of handing a text over: moved in, or copied into the writer's recycled buffers (whose
// old, longer contents must not show through a shorter text).
TEST(ProfileWriter, SavesHandedOverDuringAWriteCoalesceIntoTheLatest) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        // Declared before the writer and so destroyed after it: the write function keeps a pointer
        // to this disk.
        GatedDisk disk;
        ProfileWriter writer(disk.Fn());
        auto submit = [&](const std::string& text) {
            if (copy)
                writer.SubmitCopy("/p/user.dino", text);
            else
                writer.Submit("/p/user.dino", text);
        };
        submit("gold 1");
        while (disk.started == 0) std::this_thread::yield();  // the first write is in flight
        for (int gold = 2; gold <= 200; ++gold) submit("gold " + std::to_string(gold));
        disk.Open();
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(disk.written, (std::vector<std::string>{"gold 1", "gold 200"}))
            << "one write in flight, then only the latest snapshot";
        EXPECT_EQ(writer.WritesDone(), 2u);
        // Lengths go from 8 characters ("gold 200") to 1, 9 and 2, so a reused buffer has to
        // shrink, grow and shrink again.
        for (const char* text : {"g", "gold 3000", "go"}) {
            submit(text);
            EXPECT_TRUE(writer.Flush());
            EXPECT_EQ(disk.written.back(), text);
        }
    }
}

TEST(ProfileWriter, FailuresComeBackToTheCallerAndPendingTextIsWrittenAtTheEnd) {
    GatedDisk disk;
    disk.failWith = "No space left on device";
    disk.Open();
    {
        ProfileWriter writer(disk.Fn());
        writer.Submit("/p/user.dino", "a");
        EXPECT_FALSE(writer.Flush());
        auto failures = writer.TakeFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, "/p/user.dino");
        EXPECT_EQ(failures[0].error, "No space left on device");
        EXPECT_TRUE(writer.TakeFailures().empty());
        // Changed only after Flush has returned, when no write is running that could be reading
        // it.
        disk.failWith.clear();
        EXPECT_TRUE(writer.Flush()) << "nothing failed since the last flush";
        writer.Submit("/p/user.dino", "last");
    }  // the writer goes: what was handed over is still written
    EXPECT_EQ(disk.written.back(), "last");
}

TEST(ProfileWriter, TheDefaultWriterReplacesTheRealFile) {
    TempDir dir;
    ProfileWriter writer;
    for (int i = 0; i < 50; ++i) writer.Submit(dir.File("user.dino"), "save " + std::to_string(i));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(files::ReadAll(dir.File("user.dino")).value_or(""), "save 49");
    // Only an upper bound holds here: how many of the 50 saves merge depends on how fast the disk
    // is.
    EXPECT_LE(writer.WritesDone(), 50u);
}
