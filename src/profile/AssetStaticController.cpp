/*
 * Fills the raw asset fields and turns them into the look-ups that the getters read. LoadShipped
 * writes the name text and the sprite lists, then Start splits the text into usernames and indexes
 * the flags by code, so LoadShipped has to come before Start for its data to show up there. The
 * icon, avatar and bonus getters read the raw lists directly and do not depend on Start. Awake and
 * OnDestroy keep a single registered instance per world.
 */
#include "profile/AssetStaticController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// Last of the 1-based picture numbers LoadShipped builds, so the names run from "Dino/Icon/1" to
// "Dino/Icon/12".
constexpr int kSpeciesCount = 12;
// Sprites of the bonus atlas, in BonusType order from HEART.
constexpr const char* kBonusIconNames[] = {"heart", "level_max", "exp_x2", "boom", "immortal"};

}  // namespace

AssetStaticController* AssetStaticController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<AssetStaticController>() : nullptr;
}

void AssetStaticController::Awake() {
    World& w = world();
    AssetStaticController* other = w.Find<AssetStaticController>();
    // The look-up can find this very object in the scene, so only a different one makes this a
    // duplicate.
    if (other && other != this) {
        // Tells OnDestroy that this object never registered and has nothing to withdraw.
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void AssetStaticController::OnDestroy() {
    if (!duplicate_) world().Withdraw(this);
}

void AssetStaticController::LoadShipped(const Resources& resources) {
    std::optional<std::string> text = resources.LoadText("Data/usernames.txt");
    if (!text)
        log::Error("[AssetStaticController] the name list Data/usernames.txt is missing ({})",
                   resources.RootsText());
    usernameData = text.value_or("");
    sprDinoIcon.clear();
    sprDinoAvatar.clear();
    for (int i = 1; i <= kSpeciesCount; ++i) {
        sprDinoIcon.push_back("Dino/Icon/" + std::to_string(i));
        sprDinoAvatar.push_back("Dino/Avatar/" + std::to_string(i));
    }
    sprBonusIcon.clear();
    for (const char* b : kBonusIconNames) sprBonusIcon.push_back(std::string("bonus/") + b);
    // One flag per picture of the flag atlas ("flags/US"); a code without one shows "flags/default".
    sprFlagDefault = "flags/default";
    sprCountryFlag.clear();
    // The flag atlas's manifest names every picture.
    std::optional<std::string> manifest = resources.LoadText("Atlases/flags.json");
    // With exceptions turned off, a failed parse gives a discarded value, which is_object()
    // rejects below, so missing and malformed text end in the same branch.
    auto doc = nlohmann::json::parse(manifest.value_or(""), nullptr, false);
    auto sprites = doc.is_object() ? doc.find("sprites") : doc.end();
    if (!doc.is_object() || sprites == doc.end() || !sprites->is_object()) {
        log::Error("[AssetStaticController] the flag atlas Atlases/flags.json is {}",
                   manifest ? "broken" : "missing");
    } else {
        // "default" is the fallback in sprFlagDefault, not a country, so it stays out of the list.
        for (auto& [name, sprite] : sprites->items())
            if (name != "default") sprCountryFlag.push_back("flags/" + name);
    }
    std::sort(sprCountryFlag.begin(), sprCountryFlag.end());
}

void AssetStaticController::Start() {
    usernames.clear();
    std::string_view text = usernameData;
    // Line ends around the separators are not part of the names.
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
        while (!s.empty() && (s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
        return s;
    };
    if (!text.empty()) {
        size_t pos = 0;
        // Runs once more after the last bar to take the tail: "Ann|Bob|" gives Ann, Bob and an
        // empty piece, which is dropped.
        while (true) {
            size_t bar = text.find('|', pos);
            std::string_view name = trim(text.substr(pos, bar == std::string_view::npos ? bar : bar - pos));
            if (!name.empty()) usernames.emplace_back(name);
            if (bar == std::string_view::npos) break;
            pos = bar + 1;
        }
    }
    InitCountryFlag();
}

void AssetStaticController::InitCountryFlag() {
    dictCountryFlag.clear();
    for (const SpriteRef& s : sprCountryFlag)
        dictCountryFlag.emplace(SpriteName(s), s);  // duplicates skipped
}

std::string AssetStaticController::GetUsernameRandom(Random& random) const {
    if (usernames.empty()) return {};
    // The upper bound is exclusive, which keeps the index inside the list.
    return usernames[static_cast<size_t>(random.Range(0, static_cast<int32_t>(usernames.size())))];
}

SpriteRef AssetStaticController::GetSpriteFlag(std::string_view countryCode) const {
    // The map is keyed by upper-case codes, so "us" has to become "US" before the search.
    std::string upper(countryCode);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    auto it = dictCountryFlag.find(upper);
    return it != dictCountryFlag.end() ? it->second : sprFlagDefault;
}

std::string AssetStaticController::SpriteName(const SpriteRef& sprite) {
    size_t slash = sprite.find_last_of('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
}

SpriteRef AssetStaticController::ByIndex(const std::vector<SpriteRef>& list, int32_t index) {
    if (list.empty()) return {};
    // Widened to 64 bits so that subtracting 1 from the lowest index cannot overflow. Zero and
    // negative indexes end at element 0; with 12 entries, 12 gives element 11 and 13 falls back to
    // element 0.
    size_t i = static_cast<size_t>(std::max<int64_t>(int64_t{index} - 1, 0));
    return i < list.size() ? list[i] : list[0];
}

}  // namespace zavrik
