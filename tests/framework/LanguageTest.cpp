/*
 * Loads term tables into NimbLanguage, switches between them and reads back what a player would
 * see. Each test follows the same path: a table is loaded from JSON or found by its code,
 * SetLanguage makes it current, and the lookups then answer from that table. The current language
 * is state held by NimbLanguage itself, so a lookup means nothing without the SetLanguage before
 * it. Rejected input has to leave that state as it was.
 */
#include "FrameworkFixture.h"
#include "framework/detail/RtlText.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct LanguageTest : FrameworkFixture {};
}  // namespace

TEST_F(LanguageTest, TermsTranslateAndMissingOnesShowTheKey) {
    // Each row pairs a language and a term with the text expected on screen. A term without a
    // translation comes back unchanged, and the empty term comes back empty.
    struct Case {
        const char* language;
        const char* term;
        const char* shown;
    };
    const Case cases[] = {
        {"en", "Not enought Gold", "Not enought Gold"},
        {"en", "50_PopupContents/SYS_ASSET_MISSING", "Some game data is missing. Please try again later."},
        {"fr", "Not enought Gold", "Pas assez d'or"},
        {"fr", "Not enought Level: ", "Niveau insuffisant : "},
        {"fr", "A term nobody translated", "A term nobody translated"},
        {"fr", "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(NimbLanguage::SetLanguage(c.language));
        EXPECT_EQ(NimbLanguage::GetLanguageTranslation(c.term), c.shown) << c.language << " " << c.term;
    }
    auto langs = NimbLanguage::AvailableLanguages();
    EXPECT_NE(std::find(langs.begin(), langs.end(), "fr"), langs.end());
}

TEST_F(LanguageTest, BrokenOrUnknownTablesKeepTheCurrentLanguage) {
    int changes = 0;
    // The callback counts changes through a reference to a local, so it has to be removed before
    // the test returns; a later switch would otherwise write to a dead variable.
    int64_t id = NimbLanguage::AddLanguageChanged([&] { ++changes; });
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    EXPECT_EQ(changes, 1);
    log::Capture capture;
    EXPECT_FALSE(NimbLanguage::SetLanguage("xx"));
    EXPECT_TRUE(capture.Contains("no table I18n/xx"));
    std::string error;
    // One translation that is not a string rejects the whole table. That is why switching to "de"
    // fails just below, and why the counter is still 1 with "fr" current.
    EXPECT_FALSE(NimbLanguage::LoadTable("de", R"({"terms": {"OK": 3}})", error));
    EXPECT_EQ(error, "the translation of \"OK\" is not a text");
    EXPECT_FALSE(NimbLanguage::SetLanguage("de"));
    EXPECT_EQ(NimbLanguage::CurrentLanguage(), "fr");
    EXPECT_EQ(changes, 1);
    // An empty translation shows the term.
    ASSERT_TRUE(NimbLanguage::LoadTable("es", R"({"terms": {"OK": ""}})", error));
    ASSERT_TRUE(NimbLanguage::SetLanguage("es"));
    EXPECT_EQ(NimbLanguage::GetLanguageTranslation("OK"), "OK");
    NimbLanguage::RemoveLanguageChanged(id);
}

TEST_F(LanguageTest, RightToLeftTablesKeepTheirTranslationsInReadingOrder) {
    std::string error;
    // This table has no "rtl" entry, so its direction has to follow from the language code "he".
    ASSERT_TRUE(NimbLanguage::LoadTable(
        "he", R"({"font": "DejaVuSans-Bold.ttf", "terms": {"Level 5": "שלב 5"}})", error))
        << error;
    ASSERT_TRUE(NimbLanguage::LoadTable("fr", R"({"rtl": true, "terms": {"OK": "אב"}})", error)) << error;
    ASSERT_TRUE(NimbLanguage::SetLanguage("he"));
    EXPECT_EQ(NimbLanguage::GetLanguageTranslation("Level 5"), "שלב 5");
    EXPECT_TRUE(NimbLanguage::IsRightToLeft());
    EXPECT_EQ(NimbLanguage::CurrentFont(), "DejaVuSans-Bold.ttf");
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    EXPECT_TRUE(NimbLanguage::IsRightToLeft()) << "the table's flag wins over the code";
    // The "fr" table names no font, so the one set by "he" must not carry over.
    EXPECT_EQ(NimbLanguage::CurrentFont(), "");
    EXPECT_TRUE(detail::IsRtlLanguage("ar-SA"));
    EXPECT_FALSE(detail::IsRtlLanguage("fr"));
    // The number 1 is not accepted in place of true.
    EXPECT_FALSE(NimbLanguage::LoadTable("ar", R"({"rtl": 1, "terms": {}})", error));
    EXPECT_EQ(error, "\"rtl\" is not true or false");
    EXPECT_FALSE(NimbLanguage::LoadTable("ar", R"({"font": 3, "terms": {}})", error));
}
