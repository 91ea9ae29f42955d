/*
 * Hooks into the file layer and appends a line with the content's hash and the file name before a
 * write goes ahead. Open installs the hook and the destructor takes it out.
 */
#include "app/WriteJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "app/ReplayFile.h"

namespace zavrik {

std::string WriteJournal::Line(std::string_view path, std::string_view data) {
    // The hash is padded to 16 hex digits, and the folder is dropped from the path.
    return fmt::format("{:016x} {}\n", HashBytes(data), std::filesystem::path(path).filename().string());
}

bool WriteJournal::Open(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "Cannot open the write journal " + path + ": " + std::strerror(errno);
        return false;
    }
    hooks_.before = [fd = fd_](const std::string& target, std::string_view data) {
        std::string line = Line(target, data);
        // One write per line: lines from the background writer and the main thread never mix.
        [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
    };
    files::SetWriteHooks(&hooks_);
    return true;
}

WriteJournal::~WriteJournal() {
    if (fd_ < 0) return;
    // Unhooked before the close, so that no later write reaches a closed descriptor.
    files::SetWriteHooks(nullptr);
    ::close(fd_);
}

}  // namespace zavrik
