/*
 * Gathers independent helpers for money text, response checks, clock readings, country codes,
 * scene objects and links. The clock, the shared random source and the browser are reached through
 * the current World, so those calls depend on it. The country lookup chains two tables: a locale
 * code maps to a language name, which maps to a country code, so names must be spelled alike in
 * both.
 */
#include "services/NimbCommon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// Language names in the engine's order, with their codes.
const std::vector<std::pair<std::string, std::string>>& LanguageTable() {
    // Several languages share a code (CN stands three times, FR, ES and NO twice), and
    // AllCountryCodes keeps the repeats, which makes those codes likelier in a random draw.
    static const std::vector<std::pair<std::string, std::string>> t = {
        {"Afrikaans", "ZA"},
        {"Arabic", "SA"},
        {"Basque", "FR"},
        {"Belarusian", "BY"},
        {"Bulgarian", "BG"},
        {"Catalan", "ES"},
        {"Chinese", "CN"},
        {"Czech", "CZ"},
        {"Danish", "DK"},
        {"Dutch", "NL"},
        {"English", "US"},
        {"Estonian", "EE"},
        {"Faroese", "NO"},
        {"Finnish", "FI"},
        {"French", "FR"},
        {"German", "DE"},
        {"Greek", "GR"},
        {"Hebrew", "IL"},
        {"Hungarian", "HU"},
        {"Icelandic", "IS"},
        {"Indonesian", "ID"},
        {"Italian", "IT"},
        {"Japanese", "JP"},
        {"Korean", "KR"},
        {"Latvian", "LV"},
        {"Lithuanian", "LT"},
        {"Norwegian", "NO"},
        {"Polish", "PL"},
        {"Portuguese", "PT"},
        {"Romanian", "RO"},
        {"Russian", "RU"},
        {"Serbo-Croatian", "RS"},
        {"Slovak", "SK"},
        {"Slovenian", "SI"},
        {"Spanish", "ES"},
        {"Swedish", "SE"},
        {"Thai", "TH"},
        {"Turkish", "TR"},
        {"Ukrainian", "UA"},
        {"Vietnamese", "VN"},
        {"Chinese (simplified)", "CN"},
        {"Chinese (traditional)", "CN"},
        {"Unknown", "UNKNOWN"},
    };
    return t;
}

// ISO 639-1 codes of the system locale to the table's language names.
std::optional<std::string> LanguageFromIso(std::string_view iso) {
    // Every name here must also be in LanguageTable, because GetDeviceCountryCode dereferences the
    // second lookup without testing it. Several codes may share a name, such as "he" and "iw".
    static const std::vector<std::pair<std::string_view, std::string_view>> m = {
        {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},
        {"be", "Belarusian"},     {"bg", "Bulgarian"},      {"ca", "Catalan"},
        {"zh", "Chinese"},        {"cs", "Czech"},          {"da", "Danish"},
        {"nl", "Dutch"},          {"en", "English"},        {"et", "Estonian"},
        {"fo", "Faroese"},        {"fi", "Finnish"},        {"fr", "French"},
        {"de", "German"},         {"el", "Greek"},          {"he", "Hebrew"},
        {"iw", "Hebrew"},         {"hu", "Hungarian"},      {"is", "Icelandic"},
        {"id", "Indonesian"},     {"it", "Italian"},        {"ja", "Japanese"},
        {"ko", "Korean"},         {"lv", "Latvian"},        {"lt", "Lithuanian"},
        {"no", "Norwegian"},      {"nb", "Norwegian"},      {"nn", "Norwegian"},
        {"pl", "Polish"},         {"pt", "Portuguese"},     {"ro", "Romanian"},
        {"ru", "Russian"},        {"sh", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"},
        {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},      {"es", "Spanish"},        {"sv", "Swedish"},
        {"th", "Thai"},           {"tr", "Turkish"},        {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    for (auto& [code, name] : m)
        if (code == iso) return std::string(name);
    return std::nullopt;
}

// The digits of a non-negative whole number grouped by three with `sep`.
std::string Grouped(double v, char sep) {
    // The largest double has 309 digits, which fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    std::string digits = buf;
    std::string out;
    // Length of the first group: seven digits give 1, so 1234567 splits into 1, 234 and 567. A
    // multiple of three gives a full group.
    int lead = int(digits.size() % 3);
    if (lead == 0) lead = 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (int(i) - lead) % 3 == 0) out.push_back(sep);
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

Random& NimbCommon::random() {
    return World::Current().random();
}

std::string NimbCommon::ConvertStringMoney(double money, std::string_view comma) {
    // Not-a-number, infinities and anything strictly between -1 and 1 give "0", which also rules
    // out "-0".
    if (!std::isfinite(money) || std::fabs(money) < 1) return "0";
    double t = std::trunc(money);
    bool negative = t < 0;
    double v = std::fabs(t);
    std::string sign = negative ? "-" : "";
    if (v < 1000) return sign + std::to_string(static_cast<int64_t>(v));
    // Grouped with dots first; only "," swaps them, and any other comma value keeps the dots. By
    // default -1234567.9 is truncated and gives "-1.234.567" for a comma of ".".
    std::string text = Grouped(v, '.');
    if (comma == ",")
        for (char& c : text)
            if (c == '.') c = ',';
    return sign + text;
}

std::string NimbCommon::ConvertSubMoneyString(double money, double subMin, std::string_view comma) {
    if (!std::isfinite(money) || money < 1) return "0";
    // k is the highest power of 1000 that fits: 1234567 has a logarithm of about 6.09, and a third
    // of that floors to 2.
    int k = static_cast<int>(std::floor(std::log10(money) / 3.0));
    // Guard the floating logarithm at exact powers of 1000.
    while (std::pow(1000.0, k + 1) <= money) ++k;
    while (k > 0 && std::pow(1000.0, k) > money) --k;
    if (k < 0) return "0";
    // Amounts below subMin or below 1000 are written in full with grouping.
    if (money < subMin || k == 0) return ConvertStringMoney(money, comma);
    std::string unit;
    if (k < 5) {
        unit = units[size_t(k)];
    } else {
        // From k = 5 the unit is two letters counted in base 26: k = 5 gives charA twice, k = 31
        // moves the first letter on by one and resets the second.
        unit.push_back(char(charA + (k - 5) / 26));
        unit.push_back(char(charA + (k - 5) % 26));
    }
    // Hundredths, truncated; then one decimal rounded half away from zero ("0.#").
    auto hundredths = static_cast<int64_t>(std::floor(money / std::pow(1000.0, k) * 100.0));
    // 1234567 has 123 hundredths, and 128 / 10 gives 12 tenths, shown as 1.2 plus the unit; 20
    // tenths would show as a plain 2.
    int64_t tenths = (hundredths + 5) / 10;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text + unit;
}

// True means the text is not usable as a reply: it is empty or holds one of the page or XML error
// markers anywhere in it. The match is case-sensitive.
bool NimbCommon::CheckResponseError(std::string_view data) {
    if (data.empty()) return true;
    for (std::string_view marker : {"<!DOCTYPE ", "<?xml version=", "<Error><Code>", "<div", "<head>"})
        if (data.find(marker) != std::string_view::npos) return true;
    return false;
}

bool NimbCommon::CheckResponseError(const std::optional<std::string>& data) {
    // The explicit string_view selects the other overload; a plain std::string would convert to
    // either.
    return !data || CheckResponseError(std::string_view(*data));
}

int64_t NimbCommon::CurrentTimeMiliseconds() {
    return World::Current().Get<IWallClock>().UtcNow().UnixMilliseconds() - dtStart.UnixMilliseconds();
}

float NimbCommon::CurrentTimeSeconds() {
    // Divides as double, so the milliseconds survive as a fraction until the narrowing to float.
    return static_cast<float>(CurrentTimeMiliseconds() / 1000.0);
}

bool NimbCommon::IsSameDay(std::string_view last, DateTime now) {
    // The text holds 14 digits, from year down to second; anything that does not parse counts as
    // another day.
    auto parsed = DateTime::ParseExact(last, "yyyyMMddHHmmss");
    return parsed && IsSameDay(*parsed, now);
}

bool NimbCommon::IsSameDay(DateTime last, DateTime now) {
    return last.Day() == now.Day() && last.Month() == now.Month() && last.Year() == now.Year();
}

std::optional<std::string> NimbCommon::CountryCodeForLanguage(std::string_view language) {
    for (auto& [name, code] : LanguageTable())
        if (name == language) return code;
    return std::nullopt;
}

const std::vector<std::string>& NimbCommon::AllCountryCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (auto& [name, code] : LanguageTable()) v.push_back(code);
        return v;
    }();
    return codes;
}

std::string NimbCommon::GetDeviceCountryCode() {
    return GetDeviceCountryCode(random());
}

// The first variable that is set and not empty settles the result, and its language decides, not
// its region: "de_DE.UTF-8" is cut to "de", then German, then "DE", while "en_GB" gives "US".
std::string NimbCommon::GetDeviceCountryCode(Random& random) {
    // The system language comes from the locale (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8").
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view s(v);
        // A neutral locale names no language, so the search ends and a random code is drawn below.
        if (s == "C" || s == "POSIX" || s.starts_with("C.")) break;
        auto lang = LanguageFromIso(s.substr(0, std::min(s.find_first_of("_.@-"), s.size())));
        if (!lang) return "UNKNOWN";
        return *CountryCodeForLanguage(*lang);
    }
    const auto& codes = AllCountryCodes();
    // The draw can also yield "UNKNOWN", the last entry of the table.
    return codes[size_t(random.Range(0, int32_t(codes.size())))];
}

GameObject* NimbCommon::CreateCopy(const GameObject& templ, GameObject* parent, bool autoActive) {
    GameObject* g = GameObject::Instantiate(templ, parent);
    // Only position and scale are reset here; the rotation is not touched, unlike in SetParent.
    // Without autoActive the active state stays as Instantiate left it.
    g->transform().SetLocalPosition({});
    g->transform().SetLocalScale(Vec3::One());
    if (autoActive) g->SetActive(true);
    return g;
}

void NimbCommon::SetParent(GameObject* child, GameObject* parent) {
    if (!child) return;
    child->SetParent(parent, false);
    child->transform().SetLocalPosition({});
    child->transform().SetLocalScale(Vec3::One());
    child->transform().SetLocalEulerAngles({});
    child->SetActive(true);
}

void NimbCommon::OpenLink(const std::string& url) {
    World* w = World::CurrentOrNull();
    // Both the world and its openUrl hook may be absent; the link then only reaches the log.
    if (w && w->platform().openUrl) {
        w->platform().openUrl(url);
        return;
    }
    log::Info("OpenLink: no browser available for {}", url);
}

Sprite NimbCommon::ConvertTexture2DSprite(TextureHandle texture, int width, int height,
                                          std::string_view sprName) {
    Sprite s;
    s.texture = texture;
    s.width = float(width);
    s.height = float(height);
    s.pivot = {0.5f, 0.5f};
    if (!sprName.empty()) s.name = std::string(sprName);
    return s;
}

}  // namespace zavrik
