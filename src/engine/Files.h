#pragma once
// Whole-file reads and durable atomic writes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zavrik::files {

// The whole content of `path`, or none when it does not exist or cannot be read.
std::optional<std::string> ReadAll(const std::string& path);

// Replaces `path` with `data` atomically and durably: a temporary file in the same folder is written,
// flushed and fsynced, renamed over the target, and the folder is fsynced. At any failure the old
// file is left as it was and the temporary file is removed. Returns an empty string on success,
// otherwise the error text (strerror wording, e.g. "No space left on device").
std::string WriteAtomic(const std::string& path, std::string_view data);

// The ways into WriteAtomic for the reliability tests: failing a step on purpose (a full disk, an I/O
// error) and seeing each write before it happens. Unused, they cost one atomic load per write.
enum class WriteStep { Open, Write, Fsync, Rename, FolderFsync };
struct WriteHooks {
    // Asked before each step; a non-zero errno value makes the step fail with that error.
    std::function<int(WriteStep step)> fail;
    // Shown the target and the bytes before anything is written.
    std::function<void(const std::string& path, std::string_view data)> before;
};
// Puts `hooks` (null: none) in front of every WriteAtomic of the process, from any thread; the
// functions must be safe to call from the thread that writes. Returns the hooks it replaces.
const WriteHooks* SetWriteHooks(const WriteHooks* hooks);

// The id of the process that made `fileName` (a bare file name, no folder) as one of WriteAtomic's
// temporary files (".<target>.tmp<pid>_<n>"), or none when the name is not one of them. A process
// killed during a write leaves such a file behind.
std::optional<int64_t> TempFileOwner(std::string_view fileName);

// Creates `path` and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& path);

}  // namespace zavrik::files
