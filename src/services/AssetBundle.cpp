/*
 * Unpacks an archive held in memory into a sorted map from entry path to bytes, and looks assets
 * up in it. Read takes the entries one by one through libarchive, checks type, path, count, size
 * and uniqueness, and gives up on the first failure, so a caller gets a complete bundle or none.
 * Find then tries the full path before falling back to the bare file name.
 */
#include "services/AssetBundle.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace zavrik {
namespace {

// Lets the unique_ptr in Read free the archive handle on each of its early returns.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// Drops the folders and the last extension: "fonts/Arabic.ttf" gives "Arabic" and "a.tar.gz" gives
// "a.tar". A dot in first place starts no extension, so ".cfg" stays whole.
std::string_view Stem(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

// Parts are compared whole, so "..a/b" passes while "a/../b" does not.
bool AssetBundle::IsSafeEntryPath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "ab/" the second round starts at 3,
    // the size, and finds an empty part. After the last part start is size + 1, which ends the
    // loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<AssetBundle> AssetBundle::Read(std::string_view bytes, std::string& error) {
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    if (!a) {
        error = "out of memory";
        return std::nullopt;
    }
    // The seekable reader works from the central directory, so a cut-off zip is refused as a whole.
    archive_read_support_format_zip_seekable(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_gzip(a.get());
    // libarchive reads straight from this memory, so `bytes` must stay valid until the handle is
    // freed at return.
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        error = std::string("not a bundle: ") +
                (archive_error_string(a.get()) ? archive_error_string(a.get()) : "");
        return std::nullopt;
    }
    // Filled locally and handed out only at the end; an early return discards whatever was read so
    // far.
    AssetBundle bundle;
    size_t total = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        // The format is known only once a header has been read, which is why the tar test sits
        // inside the loop. Anything but ARCHIVE_OK, libarchive's warnings included, refuses the
        // bundle.
        int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
            const char* why = archive_error_string(a.get());
            error = std::string("damaged bundle: ") + (why ? why : "unreadable entry");
            return std::nullopt;
        }
        // A plain tar has no checksum over the whole: one cut at an entry's end would read as whole.
        if ((archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR &&
            archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_GZIP) {
            error = "a tar bundle must be gzipped";
            return std::nullopt;
        }
        const char* name = archive_entry_pathname(entry);
        // An entry without a name becomes "", which IsSafeEntryPath refuses.
        std::string path = name ? name : "";
        // Folders are skipped before the path check, since a name such as "fonts/" ends in an
        // empty part and would fail it.
        if (archive_entry_filetype(entry) == AE_IFDIR) continue;
        // A hard link can carry the regular file type, so link targets are tested besides the
        // type.
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) ||
            archive_entry_symlink(entry)) {
            error = "refused entry '" + path + "': not a plain file";
            return std::nullopt;
        }
        if (!IsSafeEntryPath(path)) {
            error = "refused entry '" + path + "': its path leaves the bundle";
            return std::nullopt;
        }
        // Tested before the insert: entry 4096 is still taken, the next one is refused.
        if (bundle.entries_.size() >= kMaxEntries) {
            error = "too many entries";
            return std::nullopt;
        }
        std::string data;
        char buf[16384];
        for (;;) {
            la_ssize_t n = archive_read_data(a.get(), buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                const char* why = archive_error_string(a.get());
                error = "damaged entry '" + path + "': " + (why ? why : "read error");
                return std::nullopt;
            }
            // Counts unpacked bytes over all entries, so a small archive that expands hugely is
            // stopped. The test comes before the append, block by block, which keeps the stored
            // data within the bound.
            total += size_t(n);
            if (total > kMaxTotalBytes) {
                error = "bundle too large";
                return std::nullopt;
            }
            data.append(buf, size_t(n));
        }
        // Not every header states a size; where one does, the bytes read must match it exactly.
        if (archive_entry_size_is_set(entry) && la_int64_t(data.size()) != archive_entry_size(entry)) {
            error = "damaged entry '" + path + "': truncated";
            return std::nullopt;
        }
        // emplace leaves an existing key alone and reports false, so a repeated path is an error
        // instead of one entry silently winning.
        if (!bundle.entries_.emplace(path, std::move(data)).second) {
            error = "entry '" + path + "' appears twice";
            return std::nullopt;
        }
    }
    return bundle;
}

// The result points into this bundle's map, so the bundle must outlive it. An exact path wins even
// when other entries share its file name.
const std::string* AssetBundle::Find(std::string_view path) const {
    if (auto it = entries_.find(path); it != entries_.end()) return &it->second;
    const std::string* found = nullptr;
    for (const auto& [name, data] : entries_)
        if (Stem(name) == path) {
            if (found) return nullptr;  // two candidates: the caller must name the path
            found = &data;
        }
    return found;
}

// The map's order makes the names come out sorted.
std::vector<std::string> AssetBundle::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, data] : entries_) out.push_back(name);
    return out;
}

}  // namespace zavrik
