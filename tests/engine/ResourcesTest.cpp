/*
 * Writes small files into temporary directories, two of them used as roots, and checks which file
 * a resource path without an extension resolves to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {
void Put(const std::string& file, const std::string& text) {
    // An ofstream does not create folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << text;
}
}  // namespace

TEST(Resources, PathsResolveThroughTheRootsInOrder) {
    TempDir source, generated, outside;
    Put(source.File("ui/layers/LMainMenu.json"), "menu");
    Put(source.File("Sounds/sfx_win.wav"), "wav");
    Put(generated.File("ui/layers/LMainMenu.json"), "generated menu");
    Put(generated.File("data/ladder.txt"), "ladder");
    Put(outside.File("secret.txt"), "secret");
    Resources res;
    res.SetRoots({source.path, generated.path});

    EXPECT_EQ(res.LoadText("UI/Layers/LMainMenu"), "menu") << "folders lower-cased, the first root wins";
    EXPECT_EQ(res.LoadText("Data/ladder"), "ladder") << "later roots are searched too";
    // This folder has a capital on disk and is still found; .ogg is listed first but has no file.
    EXPECT_EQ(res.Resolve("Sounds/sfx_win", {".ogg", ".wav"}), source.File("Sounds/sfx_win.wav"));
    EXPECT_FALSE(res.LoadText("UI/Layers/lmainmenu").has_value()) << "the file name keeps its case";
    EXPECT_FALSE(res.LoadText("UI/Layers/LMissing").has_value());
    EXPECT_FALSE(res.LoadText("UI/Layers").has_value()) << "a folder is not a resource";
    // Names the existing secret.txt if the temporary directories share a parent, so the refusal is
    // not merely a missing file.
    std::string escape = "../" + std::filesystem::path(outside.path).filename().string() + "/secret";
    EXPECT_FALSE(res.LoadText(escape).has_value()) << "no path leaves the roots";
    EXPECT_FALSE(res.LoadText("").has_value());
}
