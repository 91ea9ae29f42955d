/*
 * Queues texts under one mutex and writes them, oldest entry first, on a thread of its own.
 * Submitting adds or overwrites a pending entry and wakes the thread; Run takes one entry out,
 * writes it with the mutex released and records the outcome. Flush and the destructor both rely on
 * Run draining the queue.
 */
#include "profile/ProfileWriter.h"

#include <utility>

#include "engine/Files.h"

namespace zavrik {

ProfileWriter::ProfileWriter(WriteFn write)
    : write_(write ? std::move(write) : WriteFn([](const std::string& path, const std::string& text) {
          return files::WriteAtomic(path, text);
      })),
      thread_([this] { Run(); }) {}

ProfileWriter::~ProfileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so Run cannot miss it between testing its condition and going to
        // sleep.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ProfileWriter::Submit(std::string path, std::string text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Pending& p : pending_)
            if (p.path == path) {
                // The newer text keeps the older one's place in the queue.
                p.text = std::move(text);
                replaced = true;
            }
        if (!replaced) pending_.push_back({std::move(path), std::move(text)});
    }
    wake_.notify_one();
}

void ProfileWriter::SubmitCopy(std::string_view path, std::string_view text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Pending& p : pending_)
            if (p.path == path) {
                p.text.assign(text);
                replaced = true;
            }
        if (!replaced) {
            Pending entry;
            // Saves 1, 2, 3 during one slow write: 1 uses the new entry, 2 takes the spare, 3
            // overwrites 2's text.
            if (!spare_.empty()) {
                entry = std::move(spare_.back());
                spare_.pop_back();
            } else {
                // The first of two entries in turn (one being written, one waiting), with room to
                // grow: the buffers settle at once, whatever the writer's timing.
                Pending second;
                second.path.reserve(path.size());
                second.text.reserve(text.size() * 2);
                spare_.push_back(std::move(second));
                entry.text.reserve(text.size() * 2);
            }
            entry.path.assign(path);
            entry.text.assign(text);
            pending_.push_back(std::move(entry));
        }
    }
    wake_.notify_one();
}

bool ProfileWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the entry being written has already left it, which busy_
    // covers.
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    // Reading clears the flag, so a failure makes one Flush return false; the details stay for
    // TakeFailures.
    return !std::exchange(failedSinceFlush_, false);
}

std::vector<ProfileWriter::Failure> ProfileWriter::TakeFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failures_, {});
}

uint64_t ProfileWriter::WritesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

void ProfileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (pending_.empty()) break;  // stopping, and everything is written
        // Moved out before unlocking, so a save for the same path queues a new entry instead of
        // changing the text being written.
        Pending job = std::move(pending_.front());
        pending_.erase(pending_.begin());
        busy_ = true;
        lock.unlock();
        std::string error = write_(job.path, job.text);
        lock.lock();
        busy_ = false;
        ++writes_;
        if (!error.empty()) {
            failures_.push_back({job.path, std::move(error)});
            failedSinceFlush_ = true;
        }
        spare_.push_back(std::move(job));
        if (pending_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace zavrik
