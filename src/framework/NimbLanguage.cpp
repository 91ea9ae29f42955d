/*
 * Looks up translations in per-language tables held by the current World, loading a table from the
 * resources the first time its language is needed. Loading parses the JSON into local values and
 * stores them only when all of it is valid. Switching language loads the table first, then sets
 * the current code and the font, and last calls the listeners, which can therefore already read
 * the new texts.
 */
#include "framework/NimbLanguage.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "framework/detail/RtlText.h"

namespace zavrik {
namespace {

// The language of one world (each session and each test has its own).
struct State {
    std::string current = "en";
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> tables;
    std::unordered_map<std::string, bool> rightToLeft;   // by language code
    std::unordered_map<std::string, std::string> fonts;  // by language code: the table's "font"
    // Ordered by id, so listeners run in the order they were added.
    std::map<int64_t, std::function<void()>> listeners;
    int64_t nextId = 1;

    static std::unique_ptr<State> CreateDefault(World&) { return std::make_unique<State>(); }
};

State& state() {
    return World::Current().Get<State>();
}

// On failure `out` may already hold some terms, so callers pass a temporary. `rtl` and `font` keep
// the caller's values when the table has no such entry.
bool ParseTable(const std::string& text, std::unordered_map<std::string, std::string>& out, bool& rtl,
                std::string& font, std::string& error) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not valid JSON";
        return false;
    }
    auto terms = j.find("terms");
    if (terms == j.end() || !terms->is_object()) {
        error = "no \"terms\" object";
        return false;
    }
    if (auto r = j.find("rtl"); r != j.end()) {
        if (!r->is_boolean()) {
            error = "\"rtl\" is not true or false";
            return false;
        }
        rtl = r->get<bool>();
    }
    if (auto f = j.find("font"); f != j.end()) {
        if (!f->is_string()) {
            error = "\"font\" is not a font file name";
            return false;
        }
        font = f->get<std::string>();
    }
    for (auto& [k, v] : terms->items()) {
        if (!v.is_string()) {
            error = "the translation of \"" + k + "\" is not a text";
            return false;
        }
        out[k] = v.get<std::string>();
    }
    return true;
}

// A failed load stores nothing, so the next call for that code tries again.
bool EnsureLoaded(const std::string& code) {
    State& s = state();
    if (s.tables.count(code)) return true;
    auto text = World::Current().resources().LoadText("I18n/" + code);
    if (!text) {
        if (code == "en") {
            // The empty entry marks English as loaded, so later calls return at the first check
            // and lookups fall back to the key.
            s.tables[code];  // English works without a table
            return true;
        }
        log::Error("Language '{}': no table I18n/{}", code, code);
        return false;
    }
    std::string error;
    if (!NimbLanguage::LoadTable(code, *text, error)) {
        log::Error("Language '{}': {}", code, error);
        return false;
    }
    return true;
}

}  // namespace

std::string NimbLanguage::GetLanguageTranslation(const std::string& key) {
    State& s = state();
    // The starting language is set without being loaded, so the first lookup loads it here. The
    // result can be ignored: after a failure the search below finds no table and the key is
    // returned.
    EnsureLoaded(s.current);
    auto t = s.tables.find(s.current);
    if (t == s.tables.end()) return key;
    auto it = t->second.find(key);
    // An empty translation counts as missing, so the key is shown instead of a blank.
    if (it == t->second.end() || it->second.empty()) return key;
    // Right-to-left text stays in reading order: the renderer lays each line out by the Unicode
    // bidirectional rules and shapes its letters.
    return it->second;
}

bool NimbLanguage::LoadTable(const std::string& code, const std::string& json, std::string& error) {
    std::unordered_map<std::string, std::string> table;
    // The language code gives the default direction; an "rtl" entry in the table overrides it.
    bool rtl = detail::IsRtlLanguage(code);
    std::string font;
    // Returning before anything is stored keeps a table loaded earlier for this code intact.
    if (!ParseTable(json, table, rtl, font, error)) return false;
    state().tables[code] = std::move(table);
    state().rightToLeft[code] = rtl;
    state().fonts[code] = font;
    return true;
}

bool NimbLanguage::SetLanguage(const std::string& code) {
    // Loading comes first, so a language without a usable table leaves the current one in place.
    if (!EnsureLoaded(code)) return false;
    State& s = state();
    if (s.current == code) return true;
    s.current = code;
    // The language's own font (one that has its letters), or the default one.
    if (World* w = World::CurrentOrNull(); w && w->platform().renderer)
        w->platform().renderer->SetFontFile(CurrentFont());
    // Iterates over a copy, because a listener may add or remove listeners. One removed during
    // this round is still called, and one added waits for the next change.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn();
    return true;
}

bool NimbLanguage::IsRightToLeft() {
    auto r = state().rightToLeft.find(state().current);
    // A language with no stored direction, such as English without a table, reads left to right.
    return r != state().rightToLeft.end() && r->second;
}

std::string NimbLanguage::CurrentFont() {
    auto f = state().fonts.find(state().current);
    return f == state().fonts.end() ? std::string() : f->second;
}

const std::string& NimbLanguage::CurrentLanguage() {
    return state().current;
}

std::vector<std::string> NimbLanguage::AvailableLanguages() {
    std::vector<std::string> out;
    for (const auto& root : World::Current().resources().Roots()) {
        std::error_code ec;
        // With the error code, a root that has no such folder yields an empty range instead of
        // throwing.
        for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(root) / "i18n", ec))
            if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    }
    for (auto& [code, table] : state().tables) out.push_back(code);
    // std::unique drops only adjacent duplicates, so the codes are sorted first; one both on disk
    // and loaded is then listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Lookups after this load their table afresh. Listeners stay registered and are not told of the
// change.
void NimbLanguage::Reset() {
    World* w = World::CurrentOrNull();
    State* found = w ? w->Find<State>() : nullptr;
    if (!found) return;
    State& s = *found;
    s.current = "en";
    s.tables.clear();
    s.rightToLeft.clear();
}

int64_t NimbLanguage::AddLanguageChanged(std::function<void()> fn) {
    State& s = state();
    s.listeners[s.nextId] = std::move(fn);
    return s.nextId++;
}

void NimbLanguage::RemoveLanguageChanged(int64_t id) {
    state().listeners.erase(id);
}

}  // namespace zavrik
