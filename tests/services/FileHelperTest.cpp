/*
 * Exercises text files kept in a data folder: they read back unchanged, a failed write leaves the
 * old content, and no temporary file stays behind. The folder, the toast callback and the write
 * hooks are set through static or namespace-level calls, so a test points the folder at its own
 * directory before the first write and clears callbacks that refer to its locals.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/World.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

using namespace zavrik;

TEST(FileHelper, WritesAndReadsTextInTheDataFolder) {
    World world;
    TempDir dir;
    FileHelper::SetDataFolder(dir.path);
    EXPECT_FALSE(FileHelper::LoadTextFromFile("user.dino").has_value());
    EXPECT_FALSE(FileHelper::CheckFileExists("user.dino"));
    std::filesystem::create_directories(dir.File("folder.dino"));
    EXPECT_FALSE(FileHelper::LoadTextFromFile("folder.dino").has_value())
        << "a folder cannot be read as text";
    std::filesystem::remove(dir.File("folder.dino"));
    EXPECT_TRUE(FileHelper::WriteTextToFile("user.dino", "{\"gold\":1} é"));
    EXPECT_EQ(FileHelper::LoadTextFromFile("user.dino").value(), "{\"gold\":1} é");
    EXPECT_TRUE(FileHelper::WriteTextToFile("user.dino", "x"));
    EXPECT_EQ(FileHelper::LoadTextFromFile("user.dino").value(), "x");
    // No temporary files are left behind.
    int n = 0;
    // The folder made above was removed, so the single entry left is user.dino, although it was
    // written twice.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path)) ++n;
    EXPECT_EQ(n, 1);
}

TEST(FileHelper, AFullDiskKeepsTheOldFileAndShowsTheToast) {
    World world;
    // A real full disk: a 64 KiB tmpfs (needs root; skipped elsewhere).
    TempDir dir;
    std::string mnt = dir.File("small");
    std::filesystem::create_directories(mnt);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    FileHelper::SetDataFolder(mnt);
    ASSERT_TRUE(FileHelper::WriteTextToFile("user.dino", "old"));
    std::string toast;
    FileHelper::SetErrorToast([&](const std::string& t) { toast = t; });
    // 256 KiB cannot fit on the 64 KiB mount, so this write runs out of space whatever the first
    // one used.
    EXPECT_FALSE(FileHelper::WriteTextToFile("user.dino", std::string(256 * 1024, 'x')));
    EXPECT_EQ(toast, "Disk full. Please check!");
    EXPECT_EQ(FileHelper::LoadTextFromFile("user.dino").value(), "old");
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(mnt)) ++n;
    EXPECT_EQ(n, 1) << "the temporary file is removed";
    // The callback holds a reference to the local string, so it is cleared before that string goes
    // out of scope.
    FileHelper::SetErrorToast(nullptr);
    FileHelper::SetDataFolder(dir.path);
    EXPECT_EQ(std::system(("umount " + mnt).c_str()), 0);
}

// A failed write sweeps the leftovers of interrupted writes; a write of this same process that is
// under way at that moment (the profile's background writer) keeps its temporary file and lands.
TEST(FileHelper, TheSweepAfterAFailedWriteLeavesAWriteUnderWayAlone) {
    World world;
    TempDir dir;
    FileHelper::SetDataFolder(dir.path);
    ASSERT_TRUE(FileHelper::WriteTextToFile("user.dino", "old"));
    // Starting at -1 tells a sweep that ran and removed nothing (0) from a hook that was not
    // reached.
    int swept = -1;
    files::WriteHooks hooks;
    hooks.fail = [&](files::WriteStep step) {
        // The sweep runs inside the write, at its rename step. Returning 0 lets the write carry
        // on.
        if (step == files::WriteStep::Rename) swept = FileHelper::RemoveStaleTempFiles();
        return 0;
    };
    files::SetWriteHooks(&hooks);
    EXPECT_TRUE(FileHelper::WriteTextToFile("user.dino", "new"));
    files::SetWriteHooks(nullptr);
    EXPECT_EQ(swept, 0);
    EXPECT_EQ(FileHelper::LoadTextFromFile("user.dino").value_or(""), "new");
}
