#pragma once
// Translation of the terms shown to the player. English texts double as their terms, so English
// needs entries only for terms that are not English text ("50_PopupContents/SYS_ASSET_MISSING").
// Tables live in `assets/i18n/<code>.json`: { "language": "Français", "terms": { "<term>": "<text>" } }.
// A term without a (non-empty) translation shows the term itself. Right-to-left languages (by code,
// e.g. "ar" or "he", or a table's "rtl": true / false) keep their translations in reading order: the
// renderer puts each line in display order and joins the letters. A table may name its own font
// ("font": "DejaVuSans-Bold.ttf"), used for every text while the language is on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zavrik {

class NimbLanguage {
  public:
    // The translation of `key` in the current language, or `key` itself.
    static std::string GetLanguageTranslation(const std::string& key);

    // Switches the language (loading "I18n/<code>" from the current world's resources). An unknown or
    // broken table logs an error, keeps the current language and returns false.
    static bool SetLanguage(const std::string& code);
    static const std::string& CurrentLanguage();
    static bool IsRightToLeft();
    // The current table's font file name, or empty for the default font.
    static std::string CurrentFont();
    // Language codes that have a table, sorted.
    static std::vector<std::string> AvailableLanguages();
    // Loads a table from JSON text (tests, bundles); false with `error` set when malformed.
    static bool LoadTable(const std::string& code, const std::string& json, std::string& error);
    // Back to English with no tables loaded.
    static void Reset();

    // Called after every change of language; returns an id for RemoveLanguageChanged.
    static int64_t AddLanguageChanged(std::function<void()> fn);
    static void RemoveLanguageChanged(int64_t id);
};

}  // namespace zavrik
