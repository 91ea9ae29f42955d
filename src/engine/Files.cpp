/*
 * Reads whole files, and replaces a file by renaming a finished temporary file over it.
 * WriteAtomic goes through open, write, fsync, close and rename; after a failure the later steps
 * are skipped, except that an open file is still closed and its temporary file unlinked. The hooks
 * can make these steps fail on purpose, apart from close. TempFileOwner parses the names that
 * WriteAtomic builds, so the two must change together.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zavrik::files {

std::optional<std::string> ReadAll(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail state on ss, not on in, so it is returned as an empty string
    // rather than none.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

constexpr std::string_view kTempMark = ".tmp";

std::atomic<const WriteHooks*> g_hooks{nullptr};

// The error a hook asks for at `step` (set in errno), or 0.
int Injected(const WriteHooks* hooks, WriteStep step) {
    if (!hooks || !hooks->fail) return 0;
    int e = hooks->fail(step);
    if (e != 0) errno = e;
    return e;
}

}  // namespace

const WriteHooks* SetWriteHooks(const WriteHooks* hooks) {
    return g_hooks.exchange(hooks);
}

std::optional<int64_t> TempFileOwner(std::string_view name) {
    // ".<target>.tmp<pid>_<n>" with a non-empty target and decimal pid and n.
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    // The last mark counts, because the target may contain ".tmp" itself: ".a.tmp.tmp12_3" belongs
    // to process 12.
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    std::string_view rest = name.substr(mark + kTempMark.size());
    size_t sep = rest.find('_');
    // Any 18 digits fit in 64 bits, so stoll below cannot overflow and throw.
    if (sep == std::string_view::npos || sep == 0 || sep + 1 == rest.size() || sep > 18) return std::nullopt;
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, sep)) || !digits(rest.substr(sep + 1))) return std::nullopt;
    return std::stoll(std::string(rest.substr(0, sep)));
}

std::string WriteAtomic(const std::string& path, std::string_view data) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static std::atomic<unsigned> counter{0};
    // The pid separates processes and the counter separates writes within one. The same folder
    // keeps the rename on one file system. Process 412 might write ".save.tmp412_0".
    fs::path tmp = dir / ("." + target.filename().string() + std::string(kTempMark) +
                          std::to_string(::getpid()) + "_" + std::to_string(counter++));

    // Loaded once, so one write asks the same hooks throughout even if another thread swaps them;
    // the old hooks must outlive that write.
    const WriteHooks* hooks = g_hooks.load();
    if (hooks && hooks->before) hooks->before(path, data);
    if (Injected(hooks, WriteStep::Open)) return ErrnoText("open");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("open");
    std::string err;
    if (Injected(hooks, WriteStep::Write) || !WriteFully(fd, data))
        err = ErrnoText("write");
    else if (Injected(hooks, WriteStep::Fsync) || ::fsync(fd) != 0)
        err = ErrnoText("fsync");
    // Closes after a failure too, but keeps the first error text.
    if (::close(fd) != 0 && err.empty()) err = ErrnoText("close");
    // Renaming only after a successful fsync keeps a crash from leaving the target's name on
    // incomplete content.
    if (err.empty() && (Injected(hooks, WriteStep::Rename) || ::rename(tmp.c_str(), target.c_str()) != 0))
        err = ErrnoText("rename");
    if (!err.empty()) {
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the rename itself durable. The new content is in place whatever the folder's fsync says:
    // a failure there leaves nothing for the caller to undo.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (!Injected(hooks, WriteStep::FolderFsync)) ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

bool MakeDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // a separate look.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace zavrik::files
