#pragma once
// The framework's shared helpers: money texts, time and day helpers, the device country code,
// object copies and re-parenting, list shuffling, links.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Texture2D.h"

namespace zavrik {

class NimbCommon {
  public:
    static constexpr const char* HEX_WHITE = "#FFFFFF";
    static constexpr const char* HEX_BLACK = "#000000";
    static constexpr const char* HEX_RED = "#FF090D";
    static constexpr const char* HEX_RED_LIGHT = "#E65D47";
    static constexpr const char* HEX_GREEN = "#0F922B";
    static constexpr const char* HEX_GREEN_LIGHT = "#CFFF4C";
    static constexpr const char* HEX_BLUE = "#3A3BF7";
    static constexpr const char* HEX_BLUE_LIGHT = "#00D9F5";
    static constexpr const char* HEX_VIOLET = "#9B15EF";
    static constexpr const char* HEX_VIOLET_LIGHT = "#CD7DFF";
    static constexpr const char* HEX_YELLOW = "#F1DE50";
    static constexpr const char* HEX_YELLOW_DARK = "#DDC47A";
    static constexpr const char* HEX_YELLOW_LIGHT = "#FFEFA2";
    static constexpr const char* HEX_ORANGE = "#D65C2C";
    static constexpr const char* HEX_ORANGE_LIGHT = "#FA6C32";
    static constexpr const char* HEX_GRAY = "#7C7C7C";
    static constexpr const char* HEX_GRAY_LOW = "#707070";
    static constexpr const char* HEX_GRAY_LIGHT = "#868686";

    static constexpr std::array<char, 8> specialCharNames = {' ', '.', '*', '!', ',', ';', ':', '`'};
    static constexpr int32_t charA = 97;
    static constexpr std::array<const char*, 5> units = {"", "K", "M", "B", "T"};
    static constexpr std::array<Vec3, 8> boxExtents = {Vec3{1, 1, 1},   Vec3{1, 1, -1},  Vec3{1, -1, 1},
                                                       Vec3{1, -1, -1}, Vec3{-1, 1, 1},  Vec3{-1, 1, -1},
                                                       Vec3{-1, -1, 1}, Vec3{-1, -1, -1}};
    // 1970-01-01 00:00:00 UTC.
    static constexpr DateTime dtStart = DateTime::FromUnixMilliseconds(0);

    // The shared generator (the current world's, so a seeded run repeats).
    static Random& random();

    // Whole-number text with thousands grouped by "." ("," when `comma` is ","); "0" below 1.
    static std::string ConvertStringMoney(double money, std::string_view comma = ".");
    // Short text with a unit letter (K, M, B, T, aa, ab, ...) once `money` reaches `subMin`.
    static std::string ConvertSubMoneyString(double money, double subMin = 1000,
                                             std::string_view comma = ".");
    // True when `data` is missing or empty or looks like an error page instead of data.
    static bool CheckResponseError(const std::optional<std::string>& data);
    static bool CheckResponseError(std::string_view data);
    // Milliseconds since 1970-01-01 UTC, truncated; and the same in seconds.
    static int64_t CurrentTimeMiliseconds();
    static float CurrentTimeSeconds();
    // Same calendar day; `last` is a "yyyyMMddHHmmss" stamp (false when it cannot be read).
    static bool IsSameDay(std::string_view last, DateTime now);
    static bool IsSameDay(DateTime last, DateTime now);
    // The code of the device's system language; a random code of the table when it cannot be read,
    // drawn from `random` (the shared generator when none is given).
    static std::string GetDeviceCountryCode();
    static std::string GetDeviceCountryCode(Random& random);
    // Code for a language name of the table ("German" -> "DE"); none for names it lacks.
    static std::optional<std::string> CountryCodeForLanguage(std::string_view language);
    // All country codes of the table in its order (for the random fallback and the flags).
    static const std::vector<std::string>& AllCountryCodes();

    // A new list with the elements of `list` in random order; `list` is left empty. Each call uses a
    // fresh generator seeded from the shared one, so a seeded run shuffles the same way every time.
    template <typename T>
    static std::vector<T> Shuffle(std::vector<T>& list) {
        Random r(random().Engine()());
        std::vector<T> out;
        out.reserve(list.size());
        while (!list.empty()) {
            int32_t i = r.Range(0, int32_t(list.size()));
            out.push_back(std::move(list[size_t(i)]));
            list.erase(list.begin() + i);
        }
        return out;
    }

    // A copy of `templ` under `parent`, local position zero and scale 1; activated when `autoActive`.
    static GameObject* CreateCopy(const GameObject& templ, GameObject* parent, bool autoActive = true);
    template <typename T>
    static T* CreateCopy(const T& templ, GameObject* parent, bool autoActive = true) {
        GameObject* g = CreateCopy(*templ.gameObject(), parent, autoActive);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Puts `child` under `parent` with local position, rotation zero and scale 1, and activates it.
    static void SetParent(GameObject* child, GameObject* parent);
    // Opens `url` in the system browser (through the platform).
    static void OpenLink(const std::string& url);
    // A sprite covering the whole texture, pivot at its centre.
    static Sprite ConvertTexture2DSprite(TextureHandle texture, int width, int height,
                                         std::string_view sprName);
    // A routine (start it on a behaviour): GETs `url` through the current world's HttpClient and calls
    // `action` with the decoded picture, or with none when there is no client, the download fails or
    // the bytes are not a PNG or JPEG picture. Stopping the routine cancels the download.
    static Routine DownloadImageFromURL(std::string url,
                                        std::function<void(std::optional<Texture2D>)> action);
};

}  // namespace zavrik
