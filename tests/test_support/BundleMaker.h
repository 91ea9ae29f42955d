/*
 * Turns a list of entries into the bytes of an archive, written in list order through a callback
 * that appends to a string, so no file is touched. Paths and link targets go to libarchive as
 * given, which lets a test describe entries that an unpacker should refuse.
 */
#pragma once
// Builds bundle archives in memory for tests, through libarchive's writer: zip or gzipped tar,
// with plain files, and (for the refusal tests) links and hand-made paths.

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <utility>
#include <vector>

namespace zavrik::test {

// `data` is used only for File and `linkTarget` only for Symlink; the other kinds ignore them.
struct BundleEntry {
    std::string path;
    std::string data;
    enum class Kind { File, Symlink, Dir } kind = Kind::File;
    std::string linkTarget;
};

inline std::string MakeBundle(const std::vector<BundleEntry>& entries, bool zip = true) {
    std::string out;
    archive* a = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
    }
    archive_write_set_bytes_in_last_block(a, 1);  // no padding: the archive ends where its data ends
    // Returning the full `n` tells libarchive that the whole block was taken. `out` must outlive
    // the close below, which still writes through this pointer.
    archive_write_open(
        a, &out, nullptr,
        [](archive*, void* user, const void* buf, size_t n) -> la_ssize_t {
            static_cast<std::string*>(user)->append(static_cast<const char*>(buf), n);
            return la_ssize_t(n);
        },
        nullptr);
    for (const BundleEntry& e : entries) {
        archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.path.c_str());
        archive_entry_set_perm(en, 0644);
        if (e.kind == BundleEntry::Kind::Symlink) {
            archive_entry_set_filetype(en, AE_IFLNK);
            archive_entry_set_symlink(en, e.linkTarget.c_str());
            archive_entry_set_size(en, 0);
        } else if (e.kind == BundleEntry::Kind::Dir) {
            archive_entry_set_filetype(en, AE_IFDIR);
            archive_entry_set_size(en, 0);
        } else {
            archive_entry_set_filetype(en, AE_IFREG);
            // The size goes into the entry's header, so it has to be set before the header is
            // written.
            archive_entry_set_size(en, la_int64_t(e.data.size()));
        }
        archive_write_header(a, en);
        if (e.kind == BundleEntry::Kind::File && !e.data.empty())
            archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(en);
    }
    // Closing writes the archive's ending and flushes the gzip filter, so `out` is complete only
    // after this.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

}  // namespace zavrik::test
