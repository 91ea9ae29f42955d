/*
 * Saves small textures through FileHelper into a temporary data folder and loads them back,
 * checking which format the file name selects. The second test covers failures, which come back as
 * false or an empty optional and must leave an existing picture as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/World.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

// Only red and alpha vary, and neighbouring pixels differ. With a width of 9, pixel 10 is at
// column 1, row 1, and 1 + 1 is even, so it gets red 10 and alpha 100; the partial alpha shows
// whether transparency survives a save.
Texture2D Checker(int w, int h) {
    Texture2D img = Texture2D::Filled(w, h, 0, 0, 0);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        bool on = ((i / 4) % size_t(w) + (i / 4) / size_t(w)) % 2;
        img.rgba[i] = on ? 250 : 10;
        img.rgba[i + 3] = on ? 255 : 100;
    }
    return img;
}

}  // namespace

TEST(FileHelperImage, TheNameChoosesPngOrJpeg) {
    World world;
    TempDir dir;
    FileHelper::SetDataFolder(dir.path);
    // Width and height differ, so swapping them would be noticed.
    Texture2D img = Checker(9, 5);
    struct Case {
        const char* name;
        bool png;
    };
    // The match is on ".png" anywhere in the name and minds the case: "avatar.png.bak" is a PNG,
    // while "avatar.PNG" and a name without an extension become JPEG.
    const Case cases[] = {{"avatar.png", true},
                          {"avatar.png.bak", true},
                          {"avatar.jpg", false},
                          {"avatar", false},
                          {"avatar.PNG", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileHelper::SaveTextureToFile(img, c.name));
        std::string bytes = files::ReadAll(FileHelper::GetPath(c.name)).value();
        EXPECT_EQ(bytes.substr(0, 4) == "\x89PNG", c.png);
        auto back = FileHelper::LoadTexture(c.name, false);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, 9);
        EXPECT_EQ(back->height, 5);
        // JPEG loses detail and has no alpha, so exact pixels can be expected from PNG only.
        if (c.png) {
            EXPECT_EQ(back->rgba, img.rgba);
        }
    }
    EXPECT_EQ(FileHelper::LoadTexture("avatar.png", true)->rgba, img.rgba);
}

TEST(FileHelperImage, FailuresAreSwallowedAndKeepTheOldFile) {
    World world;
    TempDir dir;
    FileHelper::SetDataFolder(dir.path);
    Texture2D good = Checker(3, 3);
    ASSERT_TRUE(FileHelper::SaveTextureToFile(good, "pic.png"));

    Texture2D broken = good;
    // A 3 x 3 picture needs 3 x 3 x 4 = 36 bytes, so 5 cannot match its size and the save must
    // fail before it replaces the good file.
    broken.rgba.resize(5);
    EXPECT_FALSE(FileHelper::SaveTextureToFile(broken, "pic.png"));
    EXPECT_EQ(FileHelper::LoadTexture("pic.png", false)->rgba, good.rgba) << "the old picture is untouched";
    EXPECT_FALSE(FileHelper::SaveTextureToFile(good, "no/such/folder/pic.png"));

    EXPECT_FALSE(FileHelper::LoadTexture("missing.png", false).has_value());
    ASSERT_TRUE(FileHelper::WriteTextToFile("notapicture.png", "{\"gold\":5}"));
    EXPECT_FALSE(FileHelper::LoadTexture("notapicture.png", false).has_value());
    // A folder under the picture's name exists but cannot be read as a file, a different failure
    // from a missing file or one with the wrong contents.
    std::filesystem::create_directories(FileHelper::GetPath("afolder.png"));
    EXPECT_FALSE(FileHelper::LoadTexture("afolder.png", false).has_value());
}
