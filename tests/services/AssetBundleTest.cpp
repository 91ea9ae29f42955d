/*
 * Builds small archives in memory and checks what AssetBundle::Read accepts, how assets are looked
 * up, and that each refusal comes with a reason. The cache is then tested in a temporary folder:
 * what it stores must come back only for the same name and version with its bytes intact. Its size
 * limit is tested with entries whose times of use are kept apart by short sleeps, so the order of
 * the calls there is part of the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/Files.h"
#include "services/AssetBundle.h"
#include "services/AssetBundleCache.h"
#include "test_support/BundleMaker.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using test::BundleEntry;
using test::MakeBundle;

// Both archive formats go through the same checks, so a lookup must not depend on how the bundle
// was packed.
TEST(AssetBundle, ReadsZipAndTarBundlesAndFindsAssetsByPathOrName) {
    for (bool zip : {true, false}) {
        SCOPED_TRACE(zip ? "zip" : "tar.gz");
        std::string bytes = MakeBundle({{"fonts/", "", BundleEntry::Kind::Dir},
                                        {"fonts/Arabic.ttf", "FONT"},
                                        {"texts/help.json", "{}"},
                                        {"texts/help.txt", "text"}},
                                       zip);
        std::string error;
        std::optional<AssetBundle> b = AssetBundle::Read(bytes, error);
        ASSERT_TRUE(b) << error;
        // Four entries go in and three assets come out, because a folder is not an asset.
        EXPECT_EQ(b->size(), 3u);
        ASSERT_NE(b->Find("fonts/Arabic.ttf"), nullptr);
        // A bare name is matched without its extension, so "Arabic" finds fonts/Arabic.ttf. Find
        // returns null for no match and for more than one.
        EXPECT_EQ(*b->Find("Arabic"), "FONT");
        EXPECT_EQ(b->Find("help"), nullptr);  // two assets of that name: the path must be given
        EXPECT_EQ(*b->Find("texts/help.txt"), "text");
        EXPECT_EQ(b->Find("missing"), nullptr);
    }
}

namespace {
// Makes a tar with no compression around it, a format that Read has to refuse although the archive
// itself is well formed.
std::string PlainTar() {
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    // A last block size of 1 stops libarchive from padding the end of the output to a full block.
    archive_write_set_bytes_in_last_block(a, 1);
    // libarchive hands its output to this callback piece by piece. The callback must return the
    // number of bytes it took, as a smaller or negative value counts as a short write or an error.
    archive_write_open(
        a, &out, nullptr,
        [](archive*, void* user, const void* buf, size_t n) -> la_ssize_t {
            static_cast<std::string*>(user)->append(static_cast<const char*>(buf), n);
            return la_ssize_t(n);
        },
        nullptr);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "a.txt");
    archive_entry_set_filetype(e, AE_IFREG);
    // The tar header carries the size and is written before the data, so the size must be set
    // first and match the one byte that follows.
    archive_entry_set_size(e, 1);
    archive_write_header(a, e);
    archive_write_data(a, "x", 1);
    archive_entry_free(e);
    // Closing writes out what is still buffered, through the callback and into `out`, so it must
    // happen before the string is returned.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}
}  // namespace

TEST(AssetBundle, RefusesEntriesThatLeaveTheBundleAndDamagedArchives) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The undamaged bundle is read once more at the end of the test, which shows that the damaged
    // copies fail because of the damage and not because of their contents.
    std::string good = MakeBundle({{"a/b.txt", std::string(4000, 'x')}, {"c.txt", "hello"}});
    std::string tgz = MakeBundle({{"a/b.txt", std::string(4000, 'x')}, {"c.txt", "hello"}}, false);
    std::string flipped = good;
    flipped[60] = char(flipped[60] ^ 0x55);  // inside the first entry's data: its checksum fails
    std::vector<Case> cases{
        {"parent folder", MakeBundle({{"../evil.txt", "x"}})},
        {"nested parent folder", MakeBundle({{"a/../../evil.txt", "x"}})},
        {"absolute path", MakeBundle({{"/etc/evil", "x"}})},
        {"backslash path", MakeBundle({{"a\\..\\evil", "x"}})},
        {"symbolic link", MakeBundle({{"link", "", BundleEntry::Kind::Symlink, "/etc/passwd"}})},
        {"truncated zip", good.substr(0, good.size() / 2)},
        {"truncated tar.gz", tgz.substr(0, tgz.size() - 12)},
        {"corrupted", flipped},
        {"not an archive", "<!DOCTYPE html><html></html>"},
        {"plain tar", PlainTar()},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AssetBundle::Read(c.bytes, error)) << c.what;
        // A caller relies on the text to report the failure, so an empty reason counts as a
        // failure too.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_TRUE(AssetBundle::Read(good, error)) << error;
}

TEST(AssetBundleCache, ServesOnlyFilesThatMatchTheirRecordKeepsOneVersionAndStaysBounded) {
    TempDir dir;
    AssetBundleCache cache(dir.path + "/bundles", 10000);
    EXPECT_FALSE(cache.Load("ui", 1));
    ASSERT_TRUE(cache.Store("ui", 1, std::string(3000, 'a')));
    EXPECT_EQ(cache.Load("ui", 1), std::string(3000, 'a'));
    EXPECT_FALSE(cache.Load("ui", 2));

    // A newer version replaces the older one.
    ASSERT_TRUE(cache.Store("ui", 2, std::string(3000, 'b')));
    // One version is kept for each name: storing version 2 removes version 1 instead of standing
    // beside it.
    EXPECT_FALSE(cache.Load("ui", 1));
    EXPECT_TRUE(cache.Load("ui", 2));

    // A file damaged on disk is dropped, never served.
    ASSERT_TRUE(files::WriteAtomic(dir.path + "/bundles/ui@2.bundle", std::string(3000, 'c')).empty());
    // The replacement has the same 3000 bytes in length, so only a check of the contents can tell
    // it from the stored bundle. The failed load also deletes the file.
    EXPECT_FALSE(cache.Load("ui", 2));
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/bundles/ui@2.bundle"));

    // Over the bound, the least recently used bundles go first.
    ASSERT_TRUE(cache.Store("a", 1, std::string(4000, 'a')));
    // The pauses keep the times of use clearly apart; without them two entries could share a time
    // and the order of removal would be left open.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(cache.Store("b", 1, std::string(4000, 'b')));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(cache.Load("a", 1));  // "a" used again: "b" is now the oldest
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // "a" and "b" hold 8000 of the 10000 bytes, and "c" would make 12000. Dropping "b" brings the
    // total back to 8000, so one removal is enough and "a" stays.
    ASSERT_TRUE(cache.Store("c", 1, std::string(4000, 'c')));
    EXPECT_LE(cache.TotalBytes(), 10000);
    EXPECT_TRUE(cache.Load("a", 1));
    EXPECT_FALSE(cache.Load("b", 1));
    EXPECT_TRUE(cache.Load("c", 1));

    // Names that are not plain file names are never kept.
    for (const char* bad : {"../x", "a/b", "", ".hidden", "a b"})
        EXPECT_FALSE(cache.Store(bad, 1, "x")) << bad;
}
