#include "profile/AssetStaticController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {
namespace {

constexpr int kSpeciesCount = 12;
// Sprites of the bonus atlas, in BonusType order from HEART.
constexpr const char* kBonusIconNames[] = {"heart", "level_max", "exp_x2", "boom", "immortal"};

}  // namespace

AssetStaticController* AssetStaticController::Instance() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    if (auto* a = w->GetService<AssetStaticController>()) return a;
    auto* found = w->FindObjectOfType<AssetStaticController>(true);
    if (found) w->SetService(found);
    return found;
}

void AssetStaticController::Awake() {
    World& w = world();
    AssetStaticController* other = w.GetService<AssetStaticController>();
    if (other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.SetService(this);
    w.DontDestroyOnLoad(gameObject());
}

void AssetStaticController::OnDestroy() {
    if (!duplicate_) world().ClearService(this);
}

void AssetStaticController::LoadShipped() {
    std::string path = std::string(ZAVRIK_ASSET_DIR) + "/data/usernames.txt";
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) log::Error("[AssetStaticController] cannot read the name list {}", path);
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
    std::error_code ec;
    std::filesystem::directory_iterator it(std::string(ZAVRIK_ASSET_DIR) + "/art/flags", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() != ".svg" || p.stem() == "default") continue;
        sprCountryFlag.push_back("flags/" + p.stem().string());
    }
    if (ec) log::Error("[AssetStaticController] cannot list the flag pictures: {}", ec.message());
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
    return usernames[static_cast<size_t>(random.Range(0, static_cast<int32_t>(usernames.size())))];
}

SpriteRef AssetStaticController::GetSpriteFlag(std::string_view countryCode) const {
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
    size_t i = static_cast<size_t>(std::max<int64_t>(int64_t{index} - 1, 0));
    return i < list.size() ? list[i] : list[0];
}

}  // namespace zavrik
