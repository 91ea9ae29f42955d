#pragma once
// `zavrik --write-journal FILE`: appends one line for every file the game is about to replace
// ("<hash of the new content> <file name>"), written straight to the file before the replacement
// starts, so that a process killed at any moment has journalled every content its files can hold.
// The kill campaign (scripts/reliability/) checks the profile it finds against it.

#include <string>
#include <string_view>

#include "engine/Files.h"

namespace zavrik {

class WriteJournal {
  public:
    WriteJournal() = default;
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // Starts journalling every write of the process; false with `error` when the file cannot be
    // opened.
    bool Open(const std::string& path, std::string& error);

    // The line journalled for `data` written to `path`.
    static std::string Line(std::string_view path, std::string_view data);

  private:
    int fd_ = -1;
    files::WriteHooks hooks_;
};

}  // namespace zavrik
