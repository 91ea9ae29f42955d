/*
 * Reads time and the version number through the current world. The version text lives in
 * NimbGameConfig, while the number parsed from it is cached in a per-world AppVersionState.
 * Changing the text has to go through SetVersionText, which clears that cache.
 */
#include "publisher/AppUtils.h"

#include <charconv>
#include <memory>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/NimbGameConfig.h"

namespace zavrik::Tovra {
namespace {

struct AppVersionState {
    int32_t appVersion = -1;  // not computed yet
    static std::unique_ptr<AppVersionState> CreateDefault(World&) {
        return std::make_unique<AppVersionState>();
    }
};

AppVersionState& VersionState() {
    return World::Current().Get<AppVersionState>();
}

// Accepts a string only if all of it is a number: "12" passes, while "12b", " 12" and an empty
// string fail. A number too large for int32_t fails too.
bool ParseInt(const std::string& s, int32_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int64_t AppUtils::CurrentTimeMiliseconds() {
    return World::Current().Get<IWallClock>().UtcNow().UnixMilliseconds();
}

int64_t AppUtils::CurrentTimeSeconds() {
    return CurrentTimeMiliseconds() / 1000;
}

int32_t AppUtils::GetAppVersion() {
    AppVersionState& s = VersionState();
    // Zero is a valid cached result, from "1.0" for example, which is why the unset mark is
    // negative.
    if (s.appVersion >= 0) return s.appVersion;
    std::vector<std::string> parts(1);
    for (char c : GetVersionText()) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    int32_t first = 0, second = 0;
    // Two parts suffice whatever the first one is, so "2.5" gives 5. Longer texts must start with
    // 1: "1.4.2" gives 4, while "2.4.1" is refused. A text without a dot has one part and is
    // refused as well.
    const bool shape = parts.size() == 2 || (parts.size() > 1 && ParseInt(parts[0], first) && first == 1);
    if (shape && ParseInt(parts[1], second)) {
        s.appVersion = second;
        return second;
    }
    log::Error("Version Code format invalid. You murst use format: 1.1, 1.2, 1.3, ...");
    return 1;
}

void AppUtils::SetVersionText(std::string text) {
    NimbGameConfig::Instance().SetVersionGame(std::move(text));
    VersionState().appVersion = -1;
}

const std::string& AppUtils::GetVersionText() {
    return NimbGameConfig::Instance().VersionGame();
}

}  // namespace zavrik::Tovra
