// A language's font taken from an asset bundle: switching to the language draws every text with the
// bundle's font, and switching away brings the default font back.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>

#include "SdlTestSupport.h"
#include "engine/Files.h"
#include "engine/World.h"
#include "framework/BundleAssetManager.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbLanguageBundlesManager.h"
#include "framework/NimbLanguageFontMaterial.h"
#include "test_support/BundleMaker.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

constexpr const char* kBundleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kArabic = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // "hello"

// The shaped width of a right-to-left Arabic text straight from SDL_ttf.
int DirectWidth(const char* font, const char* text, int px) {
    TTF_Font* f = TTF_OpenFont(font, px);
    int w = 0, h = 0;
    if (f) {
        TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(f, "Arab");
        TTF_SizeUTF8(f, text, &w, &h);
    }
    if (f) TTF_CloseFont(f);
    return w;
}

TEST(BundleFont, TheLanguageSystemDrawsWithTheFontOfABundle) {
    ZAVRIK_REQUIRE_DISPLAY();
    std::string error;
    test::Window sdl = test::OpenWindow(test::SmallWindow(), &error);
    ASSERT_TRUE(sdl) << error;
    std::optional<std::string> font = files::ReadAll(kBundleFont);
    ASSERT_TRUE(font) << "fonts-dejavu-core provides the bundle's font";
    TempDir dir;
    std::string bytes =
        test::MakeBundle({{"fonts/DejaVuSans.ttf", *font},
                          {"materials.json", R"({"title":{"outline":"#102030FF","bold":true}})"}});
    auto bundle = std::make_shared<const AssetBundle>(*AssetBundle::Read(bytes, error));

    World world;
    world.platform().renderer = &sdl->renderer();
    NimbLanguage::Reset();
    BundleAssetManager assets(bundle, dir.path + "/fonts");
    assets.Initialize();
    NimbLanguageBundlesManager languages;
    languages.languageFonts["ar"] = "fonts/DejaVuSans";
    ASSERT_TRUE(NimbLanguage::LoadTable("ar", R"({"language":"Arabic","terms":{"Hello":"x"}})", error))
        << error;

    // A label whose look follows the language.
    GameObject* label = world.CreateObject("label");
    label->SetActive(false);
    Text* text = label->AddComponent<Text>();
    auto* look = label->AddComponent<NimbLanguageFontMaterial>();
    look->languageCodes = {"ar"};
    look->materialNames = {"title"};
    label->SetActive(true);

    const std::string defaultFont = sdl->renderer().FontPath();
    int px = 32;
    ASSERT_TRUE(NimbLanguage::SetLanguage("ar"));
    EXPECT_NE(sdl->renderer().FontPath(), defaultFont);
    EXPECT_EQ(files::ReadAll(sdl->renderer().FontPath()), font) << "the bundle's font, written out whole";
    Vec2 size = sdl->renderer().MeasureText(kArabic, float(px), false);
    // Measured with the bundle's font (hinting may move it a pixel), not with the default one.
    EXPECT_NEAR(size.x, DirectWidth(kBundleFont, kArabic, px), 2);
    EXPECT_GT(std::abs(size.x - float(DirectWidth(defaultFont.c_str(), kArabic, px))), 2);
    EXPECT_TRUE(text->bold);
    EXPECT_NEAR(text->outline.r, 0x10 / 255.0f, 1e-3);

    // Drawn: the text leaves ink on the frame.
    DrawList list;
    list.AddText(0, 0, TextRun{kArabic, float(px), Color::White(), 10, 10, 180, 60});
    list.Sort();
    sdl->EndFrame(list);
    std::string shot = dir.File("ar.png");
    ASSERT_TRUE(sdl->Screenshot(shot));
    test::Image img(shot);
    ASSERT_NE(img.s, nullptr);
    int lit = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 190; ++x) lit += img.At(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 30);

    ASSERT_TRUE(NimbLanguage::SetLanguage("en"));
    EXPECT_EQ(sdl->renderer().FontPath(), defaultFont);
    EXPECT_FALSE(text->bold) << "a language not listed gets the main look";
    NimbLanguage::Reset();
}

}  // namespace
}  // namespace zavrik
